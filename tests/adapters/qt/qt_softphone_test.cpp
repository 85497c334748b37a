// The softphone driven by the agent: each button's id, Esc and the close box as "&Close", typed
// fields read back, the "Calls" rows and a fresh window on each opening.
#include <QAccessible>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include "adapters/qt/qt_softphone.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::FindControl;

// Drives a real softphone window with synthetic clicks and keys, then checks what reaches the
// button recorder and what the view reads back. The fixture opens a new window for each test and
// waits until it is exposed, so clicks and measurements meet a laid-out window. Presses are
// reported through the event loop rather than inside the click, so the tests wait for the expected
// number before they compare the order.
struct RecordingButtons : ISoftphoneButtons {
    void OnSoftphoneButton(int buttonId) override { m_pressed.push_back(buttonId); }
    std::vector<int> m_pressed;
};

class QtSoftphoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_view.OpenWindow(m_buttons);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.Widget()));
    }
    // Valid only while the window is open: Widget() is null after CloseWindow, and this would
    // dereference it.
    QDialog& Window() { return *m_view.Widget(); }

    // Declared before m_view so that it is destroyed after it; the view is given this object as
    // the receiver of its presses.
    RecordingButtons m_buttons;
    CQtSoftphone m_view;
};

TEST_F(QtSoftphoneTest, EachButtonReportsItsId) {
    const struct {
        int id;
        const char* text;
    } cases[] = {{SoftphoneDial, "&Dial"},
                 {SoftphoneAnswer, "&Answer"},
                 {SoftphoneInitiateTransfer, "Initiate XFer"},
                 {SoftphoneCompleteTransfer, "Complete XFer"},
                 {SoftphoneInitiateConference, "Initiate Conf"},
                 {SoftphoneCompleteConference, "Complete Conf"},
                 {SoftphoneForward, "Forward"},
                 {SoftphoneCancelForward, "Cancel Fwd"},
                 {SoftphoneClose, "&Close"}};
    std::vector<int> expected;
    for (const auto& [id, text] : cases) {
        auto* button = FindControl<QPushButton>(Window(), id);
        ASSERT_NE(button, nullptr) << text;
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
        QTest::mouseClick(button, Qt::LeftButton);
        expected.push_back(id);
    }
    // Waits for the count alone; the comparison after it checks ids and order, and on a timeout it
    // shows which presses did arrive.
    EXPECT_TRUE(test::QtWaitFor([&] { return m_buttons.m_pressed.size() == expected.size(); }));
    EXPECT_EQ(m_buttons.m_pressed, expected);
}

TEST_F(QtSoftphoneTest, EnterDialsEscAndTheCloseBoxClose) {
    // Return is typed into the destination field, not on the button, so this covers Dial as the
    // window's default action.
    QTest::keyClick(FindControl<QLineEdit>(Window(), 1004), Qt::Key_Return);
    QTest::keyClick(&Window(), Qt::Key_Escape);
    // Sent straight to the dialog, as the close box would cause it. The view only reports
    // SoftphoneClose and stays open, which the last check of this test confirms.
    QCloseEvent close;
    QApplication::sendEvent(&Window(), &close);
    EXPECT_TRUE(test::QtWaitFor([&] { return m_buttons.m_pressed.size() == 3; }));
    EXPECT_EQ(m_buttons.m_pressed,
              (std::vector<int>{SoftphoneDial, SoftphoneClose, SoftphoneClose}));
    EXPECT_NE(m_view.Widget(), nullptr) << "closing is the core's";
}

TEST_F(QtSoftphoneTest, FieldsAndCallRowsReadBackWhatTheAgentDid) {
    QTest::keyClicks(FindControl<QLineEdit>(Window(), 1004), "(20) 1");
    QTest::keyClicks(FindControl<QLineEdit>(Window(), 1023), "ticket=7");
    EXPECT_EQ(m_view.DestinationText(), "(20) 1");
    EXPECT_EQ(m_view.UserDataText(), "ticket=7");
    m_view.SetDialText("&Hangup");
    EXPECT_EQ(m_view.DialText(), "&Hangup");

    m_view.AddCallRow("5");
    m_view.AddCallRow("9");
    // Adding rows selects none of them, and -1 stands for no selection.
    EXPECT_EQ(m_view.SelectedCallRow(), -1);
    auto* calls = FindControl<QListWidget>(Window(), 1029);
    // visualItemRect is in the viewport's coordinates, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(calls->viewport(), Qt::LeftButton, {},
                      calls->visualItemRect(calls->item(1)).center());
    EXPECT_EQ(m_view.SelectedCallRow(), 1);
    m_view.RemoveCallRow(7);  // outside the list: nothing
    // Later rows move up: of "5" and "9", removing row 0 leaves "9" as row 0 and a count of 1. Row
    // 3 is then past the end and reads as an empty string.
    m_view.RemoveCallRow(0);
    EXPECT_EQ(m_view.CallRowCount(), 1);
    EXPECT_EQ(m_view.CallRowText(0), "9");
    EXPECT_EQ(m_view.CallRowText(3), "");

    m_view.CloseWindow();
    EXPECT_EQ(m_view.Widget(), nullptr);
    // Nothing survives the reopening: the typed destination and the remaining row are gone, and
    // the Dial button is back from "&Hangup" to "&Dial".
    m_view.OpenWindow(m_buttons);
    EXPECT_EQ(m_view.DestinationText(), "");
    EXPECT_EQ(m_view.DialText(), "&Dial");
    EXPECT_EQ(m_view.CallRowCount(), 0);
}

// 240 characters of user data once pushed Answer and Close off a 1280 pixel screen.
TEST_F(QtSoftphoneTest, LongUserDataIsElidedAndTheWindowKeepsItsSizeOnTheScreen) {
    // Lets pending layout work finish first, so that the size taken here is the settled one and a
    // later difference comes from the long text.
    QCoreApplication::processEvents();
    const QSize before = Window().size();
    // The text is 243 characters long, and its "END" shows whether the tail, which eliding cuts
    // off, is still there in the tip and the accessible value.
    const QString whole = QString(240, QLatin1Char('u')) + QStringLiteral("END");
    m_view.SetUserDataLine(whole.toStdString());
    QCoreApplication::processEvents();
    EXPECT_EQ(Window().size(), before);
    const QRect area = Window().screen()->availableGeometry();
    EXPECT_TRUE(area.contains(Window().frameGeometry())) << "Answer and Close in reach";

    auto* line = FindControl<QLabel>(Window(), 1031);
    ASSERT_NE(line, nullptr);
    // U+2026 is the ellipsis; the label holds the shortened text itself, which must also fit the
    // width inside its margins.
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
    EXPECT_EQ(test::ShownText(line->toolTip(), Qt::AutoText), whole);
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(spoken, nullptr);
    // A screen reader gets the whole text as the value, since the label's own text is cut.
    EXPECT_EQ(spoken->text(QAccessible::Value), whole);
}

TEST_F(QtSoftphoneTest, TheButtonsOfARowShareOneWidth) {
    const std::vector<std::vector<int>> rows = {
        {SoftphoneDial, SoftphoneAnswer},
        {SoftphoneInitiateTransfer, SoftphoneCompleteTransfer, SoftphoneInitiateConference,
         SoftphoneCompleteConference},
        {SoftphoneForward, SoftphoneCancelForward}};
    for (const std::vector<int>& row : rows) {
        // The row's first button is the measure for the others; different rows may differ in
        // width.
        const int first = FindControl<QPushButton>(Window(), row.front())->width();
        for (const int id : row) {
            EXPECT_EQ(FindControl<QPushButton>(Window(), id)->width(), first) << id;
        }
    }
}

}  // namespace
}  // namespace kova
