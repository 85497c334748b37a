// The main window driven by mouse and keyboard: each button's command, Esc and the close box,
// the combo boxes' selection changes, mnemonics and Enter, and the controls the core reads.
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "adapters/qt/qt_main_window.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using test::FindControl;

// Drives a real main window with simulated mouse and key events and checks both directions of its
// contract with the core: input becomes (command id, notification code) pairs in a recording
// target, and values typed, ticked or chosen read back through the window's getters. The fixture
// wires the target, shows the window and waits until it is active before each test body. Controls
// are looked up by numeric id, so the ids here must match the window's. The last tests cover
// geometry: placement on the screen's available area and column widths that stay put.
class QtMainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The target is wired before the window is shown, so no command can go unrecorded. It is
        // declared ahead of the window and so destroyed after it, which keeps the pointer valid
        // for the window's whole life.
        m_window.SetCommandTarget(&m_target);
        m_window.ShowWindow();
        // Keyboard tests need an active window for focus to work; a failed assertion here keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window.Widget()));
    }
    QDialog& Window() { return m_window.Widget(); }

    test::RecordingCommandTarget m_target;
    CQtMainWindow m_window;
};

TEST_F(QtMainWindowTest, EachButtonSendsItsCommand) {
    const struct {
        int id;
        const char* text;
    } cases[] = {{CmdSettings, "&Settings"}, {CmdClose, "&Close"},
                 {CmdCancel, "Cancel"},      {CmdApply, "&Apply"},
                 {CmdConnect, "&Connect"},   {CmdDeleteLog, "Delete Log"}};
    for (const auto& [id, text] : cases) {
        // Cleared for each case, so the comparison below proves that one click sends exactly one
        // command.
        m_target.m_commands.clear();
        auto* button = FindControl<QPushButton>(Window(), id);
        ASSERT_NE(button, nullptr) << text;
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(m_target.m_commands, (std::vector<std::pair<int, int>>{{id, NotifyNone}}))
            << text;
    }
}

TEST_F(QtMainWindowTest, EnterAppliesEscAndTheCloseBoxCancelWithoutHiding) {
    // Return is pressed inside the host field, not on a button, so it is the dialog's default
    // action that has to answer with Apply.
    QTest::keyClick(FindControl<QLineEdit>(Window(), 1040), Qt::Key_Return);
    QTest::keyClick(&Window(), Qt::Key_Escape);
    QCloseEvent close;
    // sendEvent delivers at once, so the command is already recorded when the next line compares
    // all three in order.
    QApplication::sendEvent(&Window(), &close);
    EXPECT_EQ(m_target.m_commands,
              (std::vector<std::pair<int, int>>{
                  {CmdApply, NotifyNone}, {CmdCancel, NotifyNone}, {CmdCancel, NotifyNone}}));
    // Hiding is the core's decision.
    EXPECT_TRUE(m_window.IsWindowVisible());
    m_window.HideWindow();
    EXPECT_FALSE(m_window.IsWindowVisible());
}

TEST_F(QtMainWindowTest, OnlyTheAgentsComboChoicesAreCommands) {
    // Selections made by the program must stay silent; otherwise filling in stored settings would
    // look like the agent's own choices.
    m_window.SelectLoggingLevel(0);
    m_window.SelectClientType(0);
    // As once connected: the client type starts disabled.
    m_window.EnableClientType(true);
    EXPECT_TRUE(m_target.m_commands.empty());

    auto* level = FindControl<QComboBox>(Window(), CmdOutputLogLevel);
    level->setFocus();
    // Down moves the selection from index 0, set above, to index 1, which is the value read back
    // at the end. The client type box behaves the same, but only because it was enabled: a
    // disabled widget ignores key presses.
    QTest::keyClick(level, Qt::Key_Down);
    auto* clientType = FindControl<QComboBox>(Window(), CmdClientType);
    clientType->setFocus();
    QTest::keyClick(clientType, Qt::Key_Down);
    EXPECT_EQ(m_target.m_commands,
              (std::vector<std::pair<int, int>>{{CmdOutputLogLevel, NotifySelectionChanged},
                                                {CmdClientType, NotifySelectionChanged}}));
    EXPECT_EQ(m_window.SelectedLoggingLevel(), 1);
    EXPECT_EQ(m_window.SelectedClientType(), 1);
}

TEST_F(QtMainWindowTest, TypedAndTickedValuesReachTheCore) {
    m_window.AddDevice("201");
    m_window.AddDevice("202");
    auto* devices = FindControl<QTreeWidget>(Window(), 1002);
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(devices->headerItem()->text(0), QStringLiteral("Telephony Device"));
    EXPECT_EQ(devices->headerItem()->text(1), QStringLiteral("Status"));
    EXPECT_EQ(devices->columnWidth(0), 300);
    // The agent ticks the second row with the space bar.
    devices->setFocus();
    // Space toggles the current item, so row 1 has to be made current first. Row 0 is checked too,
    // to show that the tick landed on that row alone.
    devices->setCurrentItem(devices->topLevelItem(1));
    QTest::keyClick(devices, Qt::Key_Space);
    EXPECT_FALSE(m_window.IsDeviceChecked(0));
    EXPECT_TRUE(m_window.IsDeviceChecked(1));
    m_window.SetDeviceStatus(1, "Registered");
    EXPECT_EQ(devices->topLevelItem(1)->text(1), QStringLiteral("Registered"));

    auto* host = FindControl<QLineEdit>(Window(), 1040);
    // Emptied first, so that the text read back is only what was typed.
    host->clear();
    QTest::keyClicks(host, "pbx.example");
    EXPECT_EQ(m_window.HostText(), "pbx.example");

    // Placements count from 1 while the buttons' ids start at 1010: button 1010 reads as placement
    // 1, and placement 4 below ticks button 1013. Selecting -1 in between must undo this click, as
    // it has to read back as -1.
    QTest::mouseClick(FindControl<QRadioButton>(Window(), 1010), Qt::LeftButton);
    EXPECT_EQ(m_window.SelectedPlacement(), 1);
    m_window.SelectPlacement(-1);
    EXPECT_EQ(m_window.SelectedPlacement(), -1);
    m_window.SelectPlacement(4);
    EXPECT_TRUE(FindControl<QRadioButton>(Window(), 1013)->isChecked());
}

TEST_F(QtMainWindowTest, StartsCentredOnTheAvailableArea) {
    const QRect area = Window().screen()->availableGeometry();
    // Centres are whole pixels and halving odd sizes rounds, so a difference of two pixels is
    // allowed on each axis.
    EXPECT_LE(std::abs(Window().frameGeometry().center().x() - area.center().x()), 2);
    EXPECT_LE(std::abs(Window().frameGeometry().center().y() - area.center().y()), 2);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Kova for Remedy"));
}

// Centred, a window larger than the area would start above and left of it, title bar and all.
TEST(QtCentring, AWindowLargerThanTheAreaKeepsItsTopLeftCornerOnIt) {
    QWidget window;
    const QRect area = window.screen()->availableGeometry();
    // The minimum size forces the window 200 pixels past the area each way; plain centring would
    // put its corner 100 pixels outside.
    window.setMinimumSize(area.width() + 200, area.height() + 200);
    CentreOnAvailableArea(window);
    EXPECT_GE(window.frameGeometry().left(), area.left());
    EXPECT_GE(window.frameGeometry().top(), area.top());
}

TEST_F(QtMainWindowTest, TheDeviceListsColumnsKeepTheirWidths) {
    auto* devices = FindControl<QTreeWidget>(Window(), 1002);
    ASSERT_NE(devices, nullptr);
    // The extra 200 pixels must go to neither column. A header that stretches its last section
    // would hand them to Status.
    Window().resize(Window().width() + 200, Window().height());
    QApplication::processEvents();
    const QHeaderView& header = *devices->header();
    EXPECT_EQ(header.sectionSize(0), 300);
    // Measured with the header's own font, since the word's width differs between platforms and
    // styles.
    EXPECT_EQ(header.sectionSize(1),
              header.fontMetrics().horizontalAdvance(QStringLiteral("Status")) + 15)
        << "the word's width and 15 pixels, however wide the window";
}

}  // namespace
}  // namespace kova
