// The Qt main loop's responsive wait with real widgets: a window paints during it while the
// tasks behind wait, a click that arrives meanwhile reaches its widget only afterwards, and so
// do the tray's commands and the windows' presses to the core.
#include <qpa/qwindowsysteminterface.h>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "adapters/qt/qt_commands_outside_waits.h"
#include "adapters/qt/qt_deliver_later.h"
#include "adapters/qt/qt_main_loop.h"
#include "qt_test_support.h"

namespace kova {
namespace {

class CWatchedWidget : public QWidget {
  public:
    int m_nPaints = 0;
    int m_nPresses = 0;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++m_nPaints; }
    void mousePressEvent(QMouseEvent* /*event*/) override { ++m_nPresses; }
};

class QtResponsiveWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widget.resize(200, 100);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // Runs what the waiting task left queued.
    void RunTheRest() {
        loop.Post([this] { loop.Quit(0); });
        EXPECT_EQ(loop.Run(), 0);
    }

    CQtMainLoop loop;
    CWatchedWidget widget;
};

TEST_F(QtResponsiveWaitTest, TheWindowPaintsDuringTheWaitWhileTheTasksBehindItWait) {
    bool painted = false;
    bool laterTask = false;
    bool laterTaskRanInside = true;
    loop.Post([&] {
        const int paintsBefore = widget.m_nPaints;
        widget.update();
        painted = loop.WaitResponsive([&] { return widget.m_nPaints > paintsBefore; }, 10000);
        laterTaskRanInside = laterTask;
        loop.Quit(0);
    });
    loop.Post([&] { laterTask = true; });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(laterTaskRanInside);
    RunTheRest();
    EXPECT_TRUE(laterTask);
}

TEST_F(QtResponsiveWaitTest, AClickDuringTheWaitReachesTheWidgetAfterIt) {
    bool pressedInside = true;
    loop.Post([&] {
        // As the display server's input comes: queued for whichever loop takes it.
        QWindow* window = widget.windowHandle();
        const QPointF local(20, 20);
        const QPointF global = widget.mapToGlobal(local);
        using Async = QWindowSystemInterface::AsynchronousDelivery;
        QWindowSystemInterface::handleMouseEvent<Async>(window, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<Async>(window, local, global, Qt::NoButton,
                                                        Qt::LeftButton, QEvent::MouseButtonRelease);
        // It would end at once if the click got through.
        pressedInside = loop.WaitResponsive([&] { return widget.m_nPresses > 0; }, 300);
        loop.Quit(0);
    });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_FALSE(pressedInside);
    EXPECT_TRUE(test::QtWaitFor([&] { return widget.m_nPresses == 1; }));
}

// A window's press already handed on when a wait begins (two presses handled in one go, say)
// reaches the core after the wait, not inside it; one whose window closed meanwhile never does.
TEST_F(QtResponsiveWaitTest, AWindowsPressQueuedBeforeTheWaitReachesTheCoreAfterIt) {
    bool kept = false;
    bool keptInside = true;
    bool closed = false;
    loop.Post([&] {
        auto* closing = new QWidget;
        DeliverLater(widget, [&] { kept = true; });
        DeliverLater(*closing, [&] { closed = true; });
        loop.WaitResponsive([] { return false; }, 200);
        keptInside = kept;
        delete closing;
        loop.Quit(0);
    });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_FALSE(keptInside);
    EXPECT_TRUE(test::QtWaitFor([&] { return kept; }));
    RunTheRest();
    EXPECT_FALSE(closed);
}

TEST_F(QtResponsiveWaitTest, TrayCommandsDuringTheWaitReachTheCoreAfterItAndAtOnceOtherwise) {
    test::RecordingCommandTarget core;
    CQtCommandsOutsideWaits tray(loop, core);
    std::size_t duringWait = 99;
    bool doubleClickDuringWait = true;
    loop.Post([&] {
        tray.OnCommand(CmdOpen, NotifyNone);
        loop.WaitResponsive(
            [&] {
                // As a D-Bus tray's choice comes, from an event the wait lets through.
                if (duringWait == 99) {
                    tray.OnCommand(CmdExit, NotifyNone);
                    tray.OnTrayDoubleClick();
                }
                duringWait = core.m_commands.size();
                doubleClickDuringWait = core.m_nDoubleClicks != 0;
                return false;
            },
            50);
        loop.Quit(0);
    });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(duringWait, 1u);
    EXPECT_FALSE(doubleClickDuringWait);
    EXPECT_TRUE(test::QtWaitFor([&] { return core.m_commands.size() == 2; }));
    EXPECT_EQ(core.m_commands.back(), std::make_pair(static_cast<int>(CmdExit), 0));
    EXPECT_EQ(core.m_nDoubleClicks, 1);
}

}  // namespace
}  // namespace kova
