// The real kova4remedy with its desktop front end against the real kova-server, on a private X
// display with a system tray: the devices listed, Select Extension from the tray menu, a ring
// shown as the minipop whose click pops the call into the stand-in, and Exit; the main window
// painting while a connection attempt to a server that does not answer goes on; and, under a
// window manager, a box of the softphone stacked above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "integration/desktop_client_fixture.h"
#include "link/loopback_peer.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using namespace std::chrono_literals;
using test::CXvfbDisplay;
using test::CXWindow;

constexpr std::chrono::milliseconds kBound = test::kDesktopBound;
using test::FindWindow;
using test::IsTrayIcon;

bool IsMinipop(const CXWindow& window) {
    return window.m_nWidth == 120 && window.m_nHeight == 100;
}
bool IsMainWindow(const CXWindow& window) {
    return window.m_strName == "Kova for Remedy";
}
bool IsSoftphone(const CXWindow& window) {
    return window.m_strName == "Softphone";
}
bool IsNotRegisteredBox(const CXWindow& window) {
    return window.m_strName == "Kova Client";
}
// The box that tells of the server's loss: the one window that is none of the others.
bool IsServerLostBox(const CXWindow& window) {
    return !IsMainWindow(window) && !IsTrayIcon(window) && !IsMinipop(window);
}

// Whether this machine has a connection attempt on its way to the loopback port (SYN sent).
bool AttemptPending(const std::string& port) {
    char remote[16];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", static_cast<unsigned>(std::stoi(port)));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, peer, state;
        fields >> slot >> local >> peer >> state;
        if (peer == remote && state == "02") {
            return true;
        }
    }
    return false;
}

// How bright the window's picture on the screen is, 0 (black: never painted) to 1.
double Brightness(const CXWindow& window) {
    test::CChildProcess import(
        {test::FindProgram("import"), "-window", window.m_strId, "-format", "%[fx:mean]", "info:"});
    CUniqueFd out(import.TakeStdout());
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = ::read(out.Get(), chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    import.WaitExit(kBound);
    return text.empty() ? 0.0 : std::stod(text);
}

class DesktopEndToEndTest : public test::DesktopClientFixture {};

TEST_F(DesktopEndToEndTest, RegistersFromTheTrayPopsTheMinipopsCallAndExitsWithOne) {
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    m_server->WaitForLine("client 1 connected");
    ASSERT_TRUE(WaitForLog("Device list received"));
    EXPECT_EQ(Log().find("the main window is shown instead"), std::string::npos)
        << "the panel is the desktop's system tray";

    RegisterFromTheTray();

    m_server->Command("ring 201 5551234 ticket=INC000123");
    const std::optional<CXWindow> minipop = WaitForWindow(IsMinipop);
    ASSERT_TRUE(minipop) << "the ring shows the minipop";
    EXPECT_EQ(minipop->m_nX, 1280 - 150);
    EXPECT_EQ(minipop->m_nY, 1024 - 150);
    CXvfbDisplay::Click(*minipop, 1);
    // The click pops the call into a saved form of the stand-in, written to its file.
    const std::string standin = m_env.DataFolder() + "/remedy_standin.txt";
    EXPECT_TRUE(test::WaitFor(
        [&] { return test::ReadFile(standin).find("536870915=5551234\n") != std::string::npos; },
        kBound))
        << test::ReadFile(standin);
    const std::string entries = test::ReadFile(standin);
    EXPECT_NE(entries.find("[HPD:Case Log 000000000000001]"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870920=ticket=INC000123\n"), std::string::npos) << entries;
    EXPECT_TRUE(test::PollFor([] { return !FindWindow(IsMinipop); }, kBound))
        << "the click closes the minipop";

    ChooseFromTrayMenu("x");  // "E&xit"
    m_server->WaitForLine("client 1 unregistered 201");
    m_server->WaitForLine("client 1 is leaving");
    EXPECT_EQ(client.Process().WaitExit(kBound), std::optional<int>(1));
}

TEST_F(DesktopEndToEndTest, TheMainWindowPaintsWhileAnAttemptWaitsForAServerThatDoesNotAnswer) {
    if (test::FindProgram("import").empty()) {
        GTEST_SKIP() << "not installed (scripts/setup.sh installs it): import";
    }
    test::StalledListener stalled;
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    ASSERT_TRUE(WaitForLog("Device list received"));
    ChooseFromTrayMenu("o");  // "&Open..."
    const std::optional<CXWindow> window = WaitForWindow(IsMainWindow);
    ASSERT_TRUE(window) << "the main window is shown";
    ASSERT_TRUE(test::PollFor([&] { return Brightness(*window) > 0.5; }, kBound));

    // The button beside the port field, where the window's layout puts it.
    const auto clickConnectButton = [&window] {
        CXvfbDisplay::Xdotool({"mousemove", "0", "0", "mousemove", "--window", window->m_strId,
                               std::to_string(window->m_nWidth * 559 / 611),
                               std::to_string(window->m_nHeight * 327 / 434), "click", "1"});
    };
    clickConnectButton();  // "Disconnect"
    m_server->WaitForLine("client 1 is leaving");
    ASSERT_TRUE(WaitForWindow(IsServerLostBox)) << "the link's loss is told";
    CXvfbDisplay::Key("Return");
    ASSERT_TRUE(test::PollFor([] { return !FindWindow(IsServerLostBox); }, kBound));
    // "&Connect" takes the saved server, now one that does not answer, and waits the whole
    // connection time-out for it.
    test::WriteFile(m_env.DataFolder() + "/kova.ini",
                    "[Connection]\r\nServer=127.0.0.1\r\nPort=" + stalled.Port() +
                        "\r\n[Extn]\r\nDevice=201\r\npoptype=1\r\n[Logging]\r\nLevel=1\r\n");
    clickConnectButton();
    ASSERT_TRUE(test::PollFor([&] { return AttemptPending(stalled.Port()); }, kBound))
        << "the attempt goes out";

    // Unmapped and mapped again, the window has lost its picture: only painting brings it back.
    CXvfbDisplay::Xdotool({"windowunmap", "--sync", window->m_strId});
    CXvfbDisplay::Xdotool({"windowmap", "--sync", window->m_strId});
    EXPECT_TRUE(test::PollFor([&] { return Brightness(*window) > 0.5; }, 10s));
    EXPECT_TRUE(AttemptPending(stalled.Port())) << "painted while the attempt still waited";
    EXPECT_EQ(Log().find("Failed to connect to Kova Server 127.0.0.1 on port " + stalled.Port()),
              std::string::npos);
    // The session's end ends the attempt, and the client.
    client.Process().Signal(SIGTERM);
    EXPECT_TRUE(client.Process().WaitExit(kBound));
}

TEST_F(DesktopEndToEndTest, ABoxOfTheSoftphoneIsStackedAboveItAndTheSoftphoneAnswersAfter) {
    const std::vector<std::string> missing = CXvfbDisplay::MissingWindowManagerTools();
    if (!missing.empty()) {
        GTEST_SKIP() << "not installed (scripts/setup.sh installs it): " << missing.front();
    }
    ASSERT_TRUE(m_display->StartWindowManager()) << "openbox manages the screen";
    test::CHelperProcess client({KOVA_CLIENT_PATH});
    ASSERT_TRUE(WaitForLog("Device list received"));

    ChooseFromTrayMenu("s");  // "&Softphone..."
    const std::optional<CXWindow> softphone = WaitForWindow(IsSoftphone);
    ASSERT_TRUE(softphone) << "the softphone opens";
    // "&Dial" with no extension registered: the box that says so.
    KeyTo(*softphone, "Return");
    const std::optional<CXWindow> box = WaitForWindow(IsNotRegisteredBox);
    ASSERT_TRUE(box) << "the box opens";
    const auto above = [&] {
        const std::vector<std::string> order = CXvfbDisplay::StackingOrder();
        const auto boxAt = std::find(order.begin(), order.end(), box->m_strId);
        const auto softphoneAt = std::find(order.begin(), order.end(), softphone->m_strId);
        return boxAt != order.end() && softphoneAt != order.end() && boxAt > softphoneAt;
    };
    EXPECT_TRUE(test::PollFor(above, kBound)) << "the box is stacked above the softphone";
    // The box takes the key; its closing frees the softphone, whose Esc then closes it.
    KeyTo(*box, "Return");
    ASSERT_TRUE(test::PollFor([] { return !FindWindow(IsNotRegisteredBox); }, kBound));
    KeyTo(*softphone, "Escape");
    EXPECT_TRUE(test::PollFor([] { return !FindWindow(IsSoftphone); }, kBound))
        << "the softphone answers once the box is gone";

    client.Process().Signal(SIGTERM);
    EXPECT_TRUE(client.Process().WaitExit(kBound));
}

}  // namespace
}  // namespace kova
