// Where boxes, notices and the modal dialogs open: over the active window of ours, else over the
// main window, and above the softphone, which stays on top; and the softphone modal over its
// owner, whose controls wait until it closes.
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adapters/qt/qt_connection_dialogs.h"
#include "adapters/qt/qt_login_dialogs.h"
#include "adapters/qt/qt_message_boxes.h"
#include "adapters/qt/qt_softphone.h"
#include "qt_test_support.h"

namespace kova {
namespace {

struct NoButtons : ISoftphoneButtons {
    void OnSoftphoneButton(int) override {}
};

// Each way the program opens a modal window of its own, ended with Esc.
struct OpenedWindow {
    const char* name;
    std::function<void(QWidget* mainWindow)> open;
    bool topmostOfItsOwn = false;  // over the help-desk client's and the browser's windows
};

const OpenedWindow kModalWindows[] = {
    {"box",
     [](QWidget* main) {
         CQtMessageBoxes(main).ShowBox("Kova", "text", BoxIcon::None, BoxButtons::Ok);
     }},
    {"notice", [](QWidget* main) { CQtNoticeWindow(main).ShowNotice("Kova", "Kova", "text", {}); }},
    {"server connection",
     [](QWidget* main) { CQtConnectionDialogs(main).RunServerConnection("6090"); }},
    {"extension selection",
     [](QWidget* main) { CQtConnectionDialogs(main).RunExtensionSelection({"201"}, 0, {}); }},
    {"user login", [](QWidget* main) { CQtLoginDialogs(main).RunUserLogin("agent"); }, true},
    {"agent login", [](QWidget* main) { CQtLoginDialogs(main).RunAgentLogin(); }},
};

class QtWindowOwnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_main.setWindowTitle(QStringLiteral("Kova for Remedy"));
        m_mainButton = new QPushButton(QStringLiteral("&Apply"), &m_main);
        (new QVBoxLayout(&m_main))->addWidget(m_mainButton);
        QObject::connect(m_mainButton, &QPushButton::clicked, [this] { ++m_nMainClicks; });
    }

    // The owner and whether it stays on top, as the modal window has them once it is up.
    struct Seen {
        QWidget* owner = nullptr;
        bool onTop = false;
    };
    Seen Open(const OpenedWindow& window) {
        Seen seen;
        test::WhenModalOpens([&seen](QWidget& modal) {
            seen = {modal.parentWidget(), modal.windowFlags().testFlag(Qt::WindowStaysOnTopHint)};
            QTest::keyClick(&modal, Qt::Key_Escape);
        });
        window.open(&m_main);
        return seen;
    }

    QDialog m_main;
    QPushButton* m_mainButton = nullptr;
    int m_nMainClicks = 0;
};

TEST_F(QtWindowOwnerTest, WithNoWindowOfOursActiveTheMainWindowOwnsIt) {
    for (const OpenedWindow& window : kModalWindows) {
        const Seen seen = Open(window);
        EXPECT_EQ(seen.owner, &m_main) << window.name;
        EXPECT_EQ(seen.onTop, window.topmostOfItsOwn) << window.name;
    }
}

TEST_F(QtWindowOwnerTest, OverTheSoftphoneItIsOwnedByItAndStaysAboveIt) {
    NoButtons buttons;
    CQtSoftphone softphone(&m_main);
    softphone.OpenWindow(buttons);
    softphone.SetTopmost();
    softphone.FocusWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(softphone.Widget()));
    for (const OpenedWindow& window : kModalWindows) {
        softphone.FocusWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(softphone.Widget())) << window.name;
        const Seen seen = Open(window);
        EXPECT_EQ(seen.owner, softphone.Widget()) << window.name << ": the active window";
        EXPECT_TRUE(seen.onTop) << window.name;
    }
}

TEST_F(QtWindowOwnerTest, TheSoftphoneHoldsItsOwnersControlsUntilItCloses) {
    m_main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    const auto clickMainButton = [this] {
        QTest::mouseClick(m_main.windowHandle(), Qt::LeftButton, {},
                          m_mainButton->mapTo(&m_main, m_mainButton->rect().center()));
    };
    NoButtons buttons;
    CQtSoftphone softphone(&m_main);
    softphone.OpenWindow(buttons);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(softphone.Widget()));
    EXPECT_EQ(softphone.Widget()->parentWidget(), &m_main);

    clickMainButton();
    QApplication::processEvents();
    EXPECT_EQ(m_nMainClicks, 0) << "the main window waits behind the softphone";

    softphone.CloseWindow();
    clickMainButton();
    EXPECT_TRUE(test::QtWaitFor([this] { return m_nMainClicks == 1; }));
}

}  // namespace
}  // namespace kova
