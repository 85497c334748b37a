// What the tests of the real kova4remedy with its desktop front end share: a private X display
// with a system tray, the real kova-server with extension 201, the client's settings pointing
// at it, and the agent's way through the tray menu to register the extension.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/desktop_display.h"
#include "support/desktop_server_config.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova::test {

// Generous: the sanitizer builds are slow, and the client's start-up connects over TCP.
inline constexpr std::chrono::milliseconds kDesktopBound{30000};

// The program's windows as the X server has them; the tray icon is the small one in the panel.
inline std::optional<CXWindow> FindWindow(bool (*matches)(const CXWindow&)) {
    for (const CXWindow& window : CXvfbDisplay::VisibleWindows("kova4remedy")) {
        if (matches(window)) {
            return window;
        }
    }
    return std::nullopt;
}
inline bool IsTrayIcon(const CXWindow& window) {
    return window.m_nHeight <= 24 && window.m_nWidth <= 24;
}
inline bool IsExtensionSelection(const CXWindow& window) {
    return window.m_strName == "Kova - Extension Selection";
}

class DesktopClientFixture : public ::testing::Test {
  protected:
    // serverArgs go to kova-server besides its configuration.
    explicit DesktopClientFixture(std::vector<std::string> serverArgs = {})
        : m_serverArgs(std::move(serverArgs)) {}

    void SetUp() override {
        const std::vector<std::string> missing = CXvfbDisplay::MissingTools();
        if (!missing.empty()) {
            std::string names;
            for (const std::string& tool : missing) {
                names += " " + tool;
            }
            GTEST_SKIP() << "not installed (scripts/setup.sh installs them):" << names;
        }
        m_env.Set("QT_QPA_PLATFORM", "xcb");
        m_env.Set("WAYLAND_DISPLAY", std::nullopt);
        m_display.emplace();
        WriteFile(m_env.Root() + "/server.conf", kDesktopServerConfig);
        std::vector<std::string> args = {"--config", m_env.Root() + "/server.conf"};
        args.insert(args.end(), m_serverArgs.begin(), m_serverArgs.end());
        m_server.emplace(args);
        ::mkdir((m_env.Root() + "/data").c_str(), 0700);
        ::mkdir(m_env.DataFolder().c_str(), 0700);
        // Extension 201 preselected, the Minipop pop type.
        WriteFile(m_env.DataFolder() + "/kova.ini",
                  "[Connection]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(m_server->Port()) +
                      "\r\n[Extn]\r\nDevice=201\r\npoptype=1\r\n[Logging]\r\nLevel=1\r\n");
    }

    std::string Log() const { return ReadFile(GetLogFilePath()); }
    bool WaitForLog(const std::string& part) const {
        return WaitFor([&] { return Log().find(part) != std::string::npos; }, kDesktopBound);
    }
    std::optional<CXWindow> WaitForWindow(bool (*matches)(const CXWindow&)) const {
        std::optional<CXWindow> found;
        PollFor([&] { return (found = FindWindow(matches)).has_value(); }, kDesktopBound);
        return found;
    }

    // Opens the tray icon's menu and picks an item by its mnemonic. The icon is a new window
    // after each change of look, which Qt may not have taken in when the first click comes:
    // the click is repeated until the menu is up.
    void ChooseFromTrayMenu(const std::string& mnemonic) {
        const std::optional<CXWindow> icon = WaitForWindow(IsTrayIcon);
        ASSERT_TRUE(icon) << "the tray icon is shown";
        const std::size_t before = CXvfbDisplay::VisibleWindows("kova4remedy").size();
        const auto menuOpen = [&] {
            return CXvfbDisplay::VisibleWindows("kova4remedy").size() > before;
        };
        ASSERT_TRUE(PollFor(
            [&] {
                CXvfbDisplay::Click(*icon, 3);
                return PollFor(menuOpen, std::chrono::milliseconds(500));
            },
            kDesktopBound))
            << "the menu opens";
        CXvfbDisplay::Key(mnemonic);
    }

    // "Select &Extension" from the tray, 201 preselected, as the first client of the server.
    void RegisterFromTheTray() {
        ChooseFromTrayMenu("e");
        ASSERT_TRUE(WaitForWindow(IsExtensionSelection));
        CXvfbDisplay::Key("Return");  // "&Select"
        m_server->WaitForLine("client 1 registered 201");
        ASSERT_TRUE(WaitForLog("Client registered"));
    }

    // Gives the window the focus, as the agent's click on it would, and types key there.
    static void KeyTo(const CXWindow& window, const std::string& key) {
        CXvfbDisplay::Xdotool({"windowactivate", "--sync", window.m_strId});
        CXvfbDisplay::Key(key);
    }

    TempEnvironment m_env;
    std::optional<CXvfbDisplay> m_display;
    std::optional<CServerProcess> m_server;

  private:
    std::vector<std::string> m_serverArgs;
};

}  // namespace kova::test
