// What reaches the core from the Win32 desktop outside the agent's input: the tray's commands
// and the session's end, held back while the main loop waits responsively, and the log-off or
// shut-down heard by a hidden top-level window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/win32/win32_commands_outside_waits.h"
#include "adapters/win32/win32_main_loop.h"
#include "adapters/win32/win32_session_end_window.h"
#include "adapters/win32/win32_tray_icon.h"

namespace kova {
namespace {

class RecordingTarget : public ICommandTarget {
  public:
    // wake, when given, is a loop whose responsive wait each call ends.
    explicit RecordingTarget(IMainLoop* wake = nullptr) : m_pWake(wake) {}
    void OnCommand(int commandId, int notification) override {
        m_calls.push_back("command " + std::to_string(commandId) + "/" +
                          std::to_string(notification));
    }
    void OnTrayDoubleClick() override {
        m_calls.push_back("double-click");
        if (m_pWake != nullptr) {
            m_pWake->WakeWait();
        }
    }
    void OnSessionEnd() override { m_calls.push_back("session end"); }

    std::vector<std::string> m_calls;

  private:
    IMainLoop* m_pWake;
};

CWin32TrayIcon::Notifier NoShell() {
    return [](DWORD, NOTIFYICONDATAW&) { return true; };
}

void DoubleClick(const CWin32TrayIcon& tray) {
    PostMessageW(tray.Window(), CWin32TrayIcon::kIconMessage, 0, WM_LBUTTONDBLCLK);
}

TEST(Win32CommandsOutsideWaitsTest, WhatComesDuringAResponsiveWaitReachesTheCoreAfterItInOrder) {
    CWin32MainLoop loop;
    RecordingTarget core;
    CWin32CommandsOutsideWaits commands(loop, core);
    CWin32TrayIcon tray(NoShell());
    tray.SetCommandTarget(&commands);
    // Posted after the tray's message, so that once it is seen the wait has dispatched both.
    CWin32TrayIcon marker(NoShell());
    RecordingTarget markerSeen(&loop);
    marker.SetCommandTarget(&markerSeen);

    bool reached = false;
    std::vector<std::string> duringWait;
    loop.Post([&] {
        DoubleClick(tray);
        DoubleClick(marker);
        reached = loop.WaitResponsive(
            [&] {
                if (markerSeen.m_calls.empty()) {
                    return false;
                }
                // As the system's end of the session would come, sent while the loop waits.
                commands.OnCommand(CmdExit, NotifyNone);
                commands.OnSessionEnd();
                return true;
            },
            30000);
        duringWait = core.m_calls;
        loop.Post([&] { loop.Quit(0); });
    });
    loop.Run();

    EXPECT_TRUE(reached);
    EXPECT_TRUE(duringWait.empty());
    EXPECT_EQ(core.m_calls,
              (std::vector<std::string>{"double-click", "command 57665/0", "session end"}));
}

TEST(Win32CommandsOutsideWaitsTest, ACommandLeftQueuedByAGoneRelayIsDropped) {
    CWin32MainLoop loop;
    RecordingTarget core;
    {
        CWin32CommandsOutsideWaits commands(loop, core);
        commands.OnTrayDoubleClick();
    }
    loop.Post([&] { loop.Quit(0); });
    loop.Run();
    EXPECT_TRUE(core.m_calls.empty());
}

bool IsEnumeratedTopLevel(HWND window) {
    struct Search {
        HWND m_window;
        bool m_bFound;
    } search{window, false};
    EnumWindows(
        [](HWND each, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(data);
            wanted->m_bFound = wanted->m_bFound || each == wanted->m_window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.m_bFound;
}

struct SessionEndCase {
    const char* m_name;
    std::vector<std::pair<UINT, WPARAM>> m_messages;
    int m_nAnnounced;
};

TEST(Win32SessionEndWindowTest, TheFirstQueryOrAnEndWithoutOneAnnouncesTheEndOnce) {
    const std::vector<SessionEndCase> cases = {
        {"query, then the end", {{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, TRUE}}, 1},
        {"two queries (the first log-off was cancelled)",
         {{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, FALSE}, {WM_QUERYENDSESSION, 0}},
         1},
        {"the end without a query", {{WM_ENDSESSION, TRUE}}, 1},
        {"a cancelled end only", {{WM_ENDSESSION, FALSE}}, 0},
    };
    for (const SessionEndCase& each : cases) {
        SCOPED_TRACE(each.m_name);
        int announced = 0;
        CWin32SessionEndWindow window([&] { ++announced; });
        // The system asks top-level windows only, shown or not.
        EXPECT_TRUE(IsEnumeratedTopLevel(window.Window()));
        EXPECT_FALSE(IsWindowVisible(window.Window()));
        for (const auto& [message, wParam] : each.m_messages) {
            const LRESULT answer =
                SendMessageW(window.Window(), message, wParam, ENDSESSION_LOGOFF);
            if (message == WM_QUERYENDSESSION) {
                EXPECT_EQ(answer, TRUE) << "the session is let end";
            }
        }
        EXPECT_EQ(announced, each.m_nAnnounced);
    }
}

}  // namespace
}  // namespace kova
