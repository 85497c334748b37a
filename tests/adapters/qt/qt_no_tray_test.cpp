// A desktop without a system tray: the main window offers the tray's menu in a menu bar, each
// item sending the tray's command, and hiding it minimises; with a tray the window is as before.
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_tray_icon.h"
#include "qt_test_support.h"

namespace kova {
namespace {

using Commands = std::vector<std::pair<int, int>>;

using test::kTrayMenuItems;

// The tray and the main window as the desktop session wires them.
class QtNoTrayTest : public ::testing::TestWithParam<bool> {
  protected:
    QtNoTrayTest() : m_tray([available = GetParam()] { return available; }) {
        m_window.SetCommandTarget(&m_target);
        m_tray.SetCommandTarget(&m_target);
        m_bStandsIn = StandInForMissingTray(m_tray, m_window);
        // As the start-up sequence does, after the session started.
        m_tray.SetMenu(kTrayMenuItems, 0);
        m_window.ShowWindow();
    }
    QDialog& Window() { return m_window.Widget(); }
    QMenuBar* Bar() { return Window().findChild<QMenuBar*>(); }

    test::RecordingCommandTarget m_target;
    CQtMainWindow m_window;
    CQtTrayIcon m_tray;
    bool m_bStandsIn = false;
};

TEST_P(QtNoTrayTest, OnlyWithoutATrayTheWindowHasTheMenuBar) {
    const bool trayAvailable = GetParam();
    EXPECT_EQ(m_bStandsIn, !trayAvailable);
    EXPECT_EQ(Bar() != nullptr, !trayAvailable);
    EXPECT_EQ(Window().windowFlags().testFlag(Qt::WindowMinimizeButtonHint), !trayAvailable);
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Kova for Remedy"));
}

TEST_P(QtNoTrayTest, HidingMinimisesOnlyWithoutATrayAndOpenRestores) {
    const bool trayAvailable = GetParam();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    QCloseEvent close;
    QApplication::sendEvent(&Window(), &close);
    EXPECT_EQ(m_target.m_commands, (Commands{{CmdCancel, NotifyNone}}));
    // The core's answer to Cancel and the close box.
    m_window.HideWindow();
    EXPECT_EQ(m_window.IsWindowVisible(), !trayAvailable);
    EXPECT_EQ(Window().isMinimized(), !trayAvailable);
    // "&Open..."
    m_window.ShowWindow();
    EXPECT_TRUE(m_window.IsWindowVisible());
    EXPECT_FALSE(Window().isMinimized());
}

INSTANTIATE_TEST_SUITE_P(TrayOrNot, QtNoTrayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "WithTray" : "WithoutTray";
                         });

class QtNoTrayMenuTest : public ::testing::Test {
  protected:
    QtNoTrayMenuTest() : m_tray([] { return false; }) {
        m_window.SetCommandTarget(&m_target);
        m_tray.SetCommandTarget(&m_target);
        StandInForMissingTray(m_tray, m_window);
        m_tray.SetMenu(kTrayMenuItems, 0);
        m_window.ShowWindow();
    }
    QDialog& Window() { return m_window.Widget(); }

    test::RecordingCommandTarget m_target;
    CQtMainWindow m_window;
    CQtTrayIcon m_tray;
};

TEST_F(QtNoTrayMenuTest, TheKovaMenuHoldsTheTrayItemsInOrderWithTheDefaultBold) {
    auto* bar = Window().findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&Kova"));
    QMenu* menu = bar->actions()[0]->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<int>(kTrayMenuItems.size()));
    for (int index = 0; index < actions.size(); ++index) {
        EXPECT_EQ(actions[index]->text().toStdString(), kTrayMenuItems[index].m_strText);
        EXPECT_EQ(actions[index]->font().bold(), index == 0) << index;
        EXPECT_TRUE(actions[index]->isEnabled());
    }
    EXPECT_EQ(menu->defaultAction(), actions[0]);
}

// The agent opens the menu with Alt+K and picks each item by its mnemonic, or with the arrow
// keys where it has none; the core receives the tray's command.
TEST_F(QtNoTrayMenuTest, EachItemChosenByKeyboardSendsTheTraysCommand) {
    const struct {
        int id;
        std::vector<Qt::Key> keys;  // after Alt+K, which opens the menu on its first item
    } cases[] = {
        {CmdSelectExtension, {Qt::Key_E}},
        {CmdSoftphone, {Qt::Key_S}},
        {CmdOpen, {Qt::Key_O}},
        {CmdChangeUser, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}},
        {CmdExit, {Qt::Key_X}},
        {CmdAbout, {Qt::Key_Up, Qt::Key_Return}},
    };
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    for (const auto& [id, keys] : cases) {
        m_target.m_commands.clear();
        QTest::keyClick(&Window(), Qt::Key_K, Qt::AltModifier);
        QWidget* popup = nullptr;
        ASSERT_TRUE(test::QtWaitFor([&] {
            popup = QApplication::activePopupWidget();
            return popup != nullptr && popup->isVisible();
        })) << id;
        for (const Qt::Key key : keys) {
            QTest::keyClick(popup, key);
        }
        ASSERT_TRUE(test::QtWaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
            << id;
        EXPECT_EQ(m_target.m_commands, (Commands{{id, NotifyNone}})) << id;
        EXPECT_EQ(m_target.m_nDoubleClicks, 0);
    }
}

}  // namespace
}  // namespace kova
