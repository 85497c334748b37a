// The real kova4remedy with its desktop front end on a Wayland session without a screen
// (weston's headless back end) against the real kova-server, with a session bus of the test's
// own. A compositor without a screen has no mouse or keyboard: the extension is selected as a
// screen reader's user would, through at-spi. With XWayland the client runs through it, says
// so in its log, and its windows keep their places: the main window maps (standing in for the
// tray, which weston has not) and a ring's minipop sits at the screen's bottom-right corner.
// Without XWayland the ring is a notification at the session's notification service, whose
// "Pop" pops the call.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/desktop_display.h"
#include "integration/weston_session.h"
#include "support/desktop_server_config.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using namespace std::chrono_literals;
using test::CWestonSession;
using test::CXvfbDisplay;
using test::CXWindow;

constexpr std::chrono::milliseconds kBound = 30s;
// With pyatspi: not the python found first on PATH.
constexpr const char* kPython = "/usr/bin/python3";

std::optional<CXWindow> FindWindow(bool (*matches)(const CXWindow&)) {
    for (const CXWindow& window : CXvfbDisplay::VisibleWindows("kova4remedy")) {
        if (matches(window)) {
            return window;
        }
    }
    return std::nullopt;
}
bool IsMinipop(const CXWindow& window) {
    return window.m_nWidth == 120 && window.m_nHeight == 100;
}
bool IsMainWindow(const CXWindow& window) {
    return window.m_strName == "Kova for Remedy";
}

class DesktopWaylandTest : public ::testing::Test {
  protected:
    void SetUpSession(bool xwayland) {
        std::vector<std::string> missing = CWestonSession::MissingTools(xwayland);
        for (const char* tool : {"dbus-daemon", kPython}) {
            if (test::FindProgram(tool).empty() && ::access(tool, X_OK) != 0) {
                missing.emplace_back(tool);
            }
        }
        if (::access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0) {
            missing.emplace_back("at-spi-bus-launcher (at-spi2-core)");
        }
        if (!missing.empty()) {
            GTEST_SKIP() << "not installed (scripts/setup.sh installs it): " << missing.front();
        }
        m_env.Set("QT_QPA_PLATFORM", std::nullopt);
        m_weston.emplace(m_env, xwayland);
        ASSERT_TRUE(m_weston->IsUp()) << "weston did not come up:\n" << m_weston->Log();
        // The session bus: no tray host and no notification service but those a test starts;
        // it starts the accessibility bus when the client asks for it.
        m_bus.emplace(std::vector<std::string>{test::FindProgram("dbus-daemon"), "--session",
                                               "--nofork", "--print-address=1"});
        const std::string address = m_bus->Out().WaitForLine("");
        ASSERT_FALSE(address.empty()) << "the session bus did not start";
        m_env.Set("DBUS_SESSION_BUS_ADDRESS", address);
        m_env.Set("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        test::WriteFile(m_env.Root() + "/server.conf", test::kDesktopServerConfig);
        m_server.emplace(std::vector<std::string>{"--config", m_env.Root() + "/server.conf"});
        ::mkdir((m_env.Root() + "/data").c_str(), 0700);
        ::mkdir(m_env.DataFolder().c_str(), 0700);
        // Extension 201 preselected, the Minipop pop type.
        test::WriteFile(
            m_env.DataFolder() + "/kova.ini",
            "[Connection]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(m_server->Port()) +
                "\r\n[Extn]\r\nDevice=201\r\npoptype=1\r\n[Logging]\r\nLevel=1\r\n");
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; }, kBound);
    }
    static std::optional<CXWindow> WaitForWindow(bool (*matches)(const CXWindow&)) {
        std::optional<CXWindow> found;
        test::PollFor([&] { return (found = FindWindow(matches)).has_value(); }, kBound);
        return found;
    }
    // Presses the client's control of that role and name through at-spi, once it is there.
    static bool Press(test::CHelperProcess& client, const std::string& role,
                      const std::string& name) {
        return test::PollFor(
            [&] {
                test::CChildProcess press({kPython, KOVA_ATSPI_PRESS,
                                           std::to_string(client.Process().Pid()), role, name});
                return press.WaitExit(kBound) == std::optional<int>(0);
            },
            kBound);
    }
    // "Select &Extension" from the main window's menu, then "&Select" with 201 preselected.
    void SelectExtension(test::CHelperProcess& client) {
        ASSERT_TRUE(Press(client, "menu item", "Select Extension"));
        ASSERT_TRUE(Press(client, "push button", "Select"));
        m_server->WaitForLine("client 1 registered 201");
        ASSERT_TRUE(WaitForLog("Client registered"));
    }

    test::TempEnvironment m_env;
    std::optional<CWestonSession> m_weston;
    std::optional<test::CHelperProcess> m_bus;
    std::optional<test::CServerProcess> m_server;
};

TEST_F(DesktopWaylandTest, ThroughXWaylandTheMainWindowMapsAndTheMinipopSitsInItsCorner) {
    SetUpSession(true);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    m_server->WaitForLine("client 1 connected");
    ASSERT_TRUE(WaitForLog("Device list received"));
    EXPECT_NE(Log().find("Running on Qt's xcb platform through XWayland"), std::string::npos)
        << Log();
    const std::optional<CXWindow> main = WaitForWindow(IsMainWindow);
    ASSERT_TRUE(main) << "the main window maps on XWayland's display " << m_weston->X11Display();

    SelectExtension(client);
    if (HasFatalFailure()) {
        return;
    }

    m_server->Command("ring 201 5551234 ticket=INC000123");
    const std::optional<CXWindow> minipop = WaitForWindow(IsMinipop);
    ASSERT_TRUE(minipop) << "the ring shows the minipop";
    EXPECT_EQ(minipop->m_nX, CWestonSession::kWidth - 150);
    EXPECT_EQ(minipop->m_nY, CWestonSession::kHeight - 150);
    client.Process().Signal(SIGTERM);
    EXPECT_TRUE(client.Process().WaitExit(kBound));
}

TEST_F(DesktopWaylandTest, WithoutXWaylandTheMinipopIsANotificationWhosePopPops) {
    SetUpSession(false);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    test::CHelperProcess service({kPython, KOVA_FAKE_NOTIFICATION_SERVICE});
    ASSERT_EQ(service.Out().WaitForLine("ready"), "ready");
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    m_server->WaitForLine("client 1 connected");
    ASSERT_TRUE(WaitForLog("Device list received"));
    EXPECT_NE(Log().find("Running on Qt's wayland platform"), std::string::npos) << Log();
    EXPECT_NE(Log().find("the main window is shown instead"), std::string::npos) << Log();
    SelectExtension(client);
    if (HasFatalFailure()) {
        return;
    }

    m_server->Command("ring 201 5551234 ticket=INC000123");
    const std::string notified = service.Out().WaitForLine("notify\t");
    ASSERT_FALSE(notified.empty()) << "the ring reaches the notification service";
    std::vector<std::string> fields;
    std::istringstream line(notified);
    for (std::string field; std::getline(line, field, '\t');) {
        fields.push_back(field);
    }
    ASSERT_EQ(fields.size(), 6U) << notified;
    EXPECT_EQ(fields[2], "Kova for Remedy");
    EXPECT_NE(fields[4].find("5551234"), std::string::npos) << "the caller's number: " << notified;
    EXPECT_NE(("|" + fields[5] + "|").find("|pop|Pop|"), std::string::npos) << notified;

    service.Process().WriteLine("invoke " + fields[1] + " pop");
    const std::string standin = m_env.DataFolder() + "/remedy_standin.txt";
    EXPECT_TRUE(test::WaitFor(
        [&] { return test::ReadFile(standin).find("536870915=5551234\n") != std::string::npos; },
        kBound))
        << test::ReadFile(standin);
    // The popped minipop closes: its notification is withdrawn.
    EXPECT_EQ(service.Out().WaitForLine("closed\t"), "closed\t" + fields[1]);

    client.Process().Signal(SIGTERM);
    EXPECT_TRUE(client.Process().WaitExit(kBound));
}

}  // namespace
}  // namespace kova
