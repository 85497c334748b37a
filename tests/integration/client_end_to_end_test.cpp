// The real kova4remedy --headless against the real kova-server over loopback: connecting at
// start-up, registering the preselected extension from standard input, a rung call in the
// diagnostic log, the server going away, Exit, the end of the session and a second instance;
// events only the link may make, and ending while a connection attempt hangs.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "link/loopback_peer.h"
#include "support/child_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Generous: the sanitizer builds are slow, and the client's start-up connects over TCP.
constexpr std::chrono::milliseconds kBound = 30s;

// Two devices, so the client's list has two rows. Entries1 names the form and ties call data to
// field ids: callid goes to 536870914, callerid to 536870915 and userdata to 536870920. The tests
// look for these same ids in the saved entry and in the settings dialog, so a change here must be
// made there too.
constexpr const char* kServerConfig =
    "[devices]\n"
    "201 = 5001\n"
    "202 = 5002\n"
    "[CustomSettings]\n"
    "Entries1 = RemedyServer=remedy1,Form=HPD:Case Log,callid=536870914,callerid=536870915,"
    "userdata=536870920,popformopenmode=1,saveformonpop=1,alertcallerid=1,alertcallid=1,"
    "alertuserdata=1,\n"
    "[general]\n"
    "AgentLogin = 0\n";

class ClientEndToEndTest : public ::testing::Test {
  protected:
    // The order matters: the server reads its configuration as it starts, and the client's
    // settings need the port of a server already running. The client itself is left to each test,
    // which may change the settings first.
    ClientEndToEndTest() {
        test::WriteFile(m_env.Root() + "/server.conf", kServerConfig);
        m_server.emplace(std::vector<std::string>{"--config", m_env.Root() + "/server.conf"});
        test::WriteClientSettings(m_env, m_server->Port());
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    // Reads the whole log again at each try and accepts the text anywhere in it, so a message
    // already logged earlier satisfies the wait at once.
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; }, kBound);
    }
    static bool WaitForText(const test::CLineReader& output, const std::string& part) {
        return test::WaitFor([&] { return output.Contains(part); }, kBound);
    }

    // Starts the client and registers 201 through "Select Extension".
    void StartRegistered() {
        // Returns nothing because ASSERT_TRUE can only be used in a void function. Each wait
        // proves one stage before the next is asked for: link, device list, selection, then
        // registration as seen by both the server and the client.
        m_client.emplace(std::vector<std::string>{"--headless"});
        m_server->WaitForLine("client 1 connected");
        ASSERT_TRUE(WaitForLog("Device list received"));
        m_client->Send("Select Extension");
        // Nothing here names an extension: 201 is preselected through Device=201 in the settings
        // the constructor wrote.
        ASSERT_TRUE(WaitForText(m_client->Err(), "[Kova - Extension Selection] Select 201\n"));
        m_server->WaitForLine("client 1 registered 201");
        ASSERT_TRUE(WaitForLog("Client registered"));
    }

    // Destroyed in reverse order: the client is killed first, then the server goes, and the
    // environment holding their files goes last.
    test::TempEnvironment m_env;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

TEST_F(ClientEndToEndTest, RegistersPopsARungCallAndExitsWithOne) {
    StartRegistered();

    // A second start meanwhile ends at once, without a word.
    test::CClientProcess second({"--headless"});
    // WaitExit gives nullopt when the program is still running at the bound, so this comparison
    // fails for a hang as well as for a wrong code.
    EXPECT_EQ(second.WaitExit(), std::optional<int>(1));
    EXPECT_EQ(second.Out().Text(), "");
    EXPECT_EQ(second.Err().Text(), "");

    m_server->Command("ring 201 5551234 ticket=INC000123");
    const std::string ringing = m_server->WaitForLine("ringing conn ");
    // Group 1 holds the digits alone. The server picks the connection id, so the test takes it
    // from this line to recognise the same call in the client's log when it is created and
    // deleted.
    const std::string connId =
        test::CServerProcess::Match(ringing, R"(^ringing conn (\d+) call)")[1];
    EXPECT_TRUE(WaitForLog("Creating new call with connid: " + connId));
    // The pop lands in a form of the stand-in desktop client, which is saved: its entry, with
    // the fields written, is in the stand-in's file in the data folder.
    EXPECT_TRUE(
        WaitForLog("CMainDlg::PostToRemedy begin, ALERTING, DN: 201, CallID: 1, "
                   "CallerID: 5551234"));
    EXPECT_TRUE(WaitForLog("EntryID: 000000000000001"));
    // Read once without polling; the wait for the EntryID line just before is what makes the entry
    // expected in the file by now.
    const std::string entries = test::ReadFile(m_env.DataFolder() + "/remedy_standin.txt");
    EXPECT_NE(entries.find("[HPD:Case Log 000000000000001]"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870914=1\n"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870915=5551234\n"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870920=ticket=INC000123\n"), std::string::npos) << entries;
    m_server->Command("hangup last");
    EXPECT_TRUE(WaitForLog("Deleting call with connid: " + connId));

    m_client->Send("Exit");
    m_server->WaitForLine("client 1 unregistered 201");
    m_server->WaitForLine("client 1 is leaving");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
    // Checked only after the client has ended, when it can add no further line to the log.
    EXPECT_EQ(Log().find("CMainDlg::PostToRemedy begin, CLEARED"), std::string::npos)
        << "pop on drop is not configured";
}

TEST_F(ClientEndToEndTest, ServerDroppingTheLinkIsShownAsServerError) {
    StartRegistered();

    m_server->Command("drop");

    EXPECT_TRUE(WaitForText(m_client->Err(),
                            "[Server Error] Kova Server is no longer available.  No further "
                            "telephony functionality will be available until the link can be "
                            "resumed\n"));
    EXPECT_TRUE(WaitForLog("Client unregistered"));
    m_client->Send("Exit");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
}

TEST_F(ClientEndToEndTest, LinkEventsSentByTheServerChangeNothing) {
    StartRegistered();

    // Each EventServerConnected obeyed would ask for the devices again and add their rows;
    // an EventServerDisconnected would release the line.
    for (int i = 0; i < 5; ++i) {
        m_server->Command("event 28 201");
    }
    m_server->Command("event 29 201");

    // Event 29 was sent last and the link keeps order, so once its drop is logged the five events
    // 28 have been received too, and the checks below can't run too early.
    EXPECT_TRUE(WaitForLog("Dropped event type 29 from the server"));
    m_client->Send("Open");
    EXPECT_TRUE(WaitForText(m_client->Out(), "Telephony Devices: 2\n"));
    EXPECT_FALSE(m_client->Err().Contains("[Server Error]"));
    m_client->Send("Exit");
    m_server->WaitForLine("client 1 unregistered 201");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
}

// True while this machine has a connection attempt to port on loopback under way.
bool ConnectAttemptUnderWay(const std::string& port) {
    // Room for the address, the colon and four hex digits: 13 characters and the terminating null.
    char remote[32];
    std::snprintf(remote, sizeof remote, "0100007F:%04X", static_cast<unsigned>(std::stoi(port)));
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        // "  sl  local_address rem_address   st ..."; 02 is SYN-SENT.
        if (line.find(std::string(remote) + " 02 ") != std::string::npos) {
            return true;
        }
    }
    // Also the answer when the table can't be opened, as the loop then reads no line.
    return false;
}

// One way of ending the client. The name becomes the last part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct EndCase {
    const char* name;
    bool signal;  // else "Exit" on standard input
    int exitCode;
};

class StalledConnectTest : public ClientEndToEndTest,
                           public ::testing::WithParamInterface<EndCase> {};

TEST_P(StalledConnectTest, EndsWithoutWaitingForTheAttemptsTimeOut) {
    test::StalledListener stalled;
    // Points the client at the stalled listener instead of the fixture's server, which keeps
    // running unused. This must come before the client starts.
    test::WriteFile(m_env.DataFolder() + "/kova.ini",
                    "[Connection]\r\nServer=127.0.0.1\r\nPort=" + stalled.Port() +
                        "\r\n[Extn]\r\nDevice=201\r\n");
    m_client.emplace(std::vector<std::string>{"--headless"});
    ASSERT_TRUE(test::WaitFor([&] { return ConnectAttemptUnderWay(stalled.Port()); }, kBound));
    // The attempt begins before the front end is up; the end is asked for once it is.
    ASSERT_TRUE(WaitForText(m_client->Out(), "Visible: yes\n"));

    if (GetParam().signal) {
        m_client->Signal(SIGTERM);
    } else {
        m_client->Send("Exit");
    }
    // Well before the attempt's 20 s time-out.
    EXPECT_EQ(m_client->WaitExit(10s), std::optional<int>(GetParam().exitCode));
    EXPECT_TRUE(WaitForLog("Failed to connect to Kova Server 127.0.0.1 on port " + stalled.Port()));
}

INSTANTIATE_TEST_SUITE_P(Endings, StalledConnectTest,
                         ::testing::Values(EndCase{"Termination", true, 0},
                                           EndCase{"Exit", false, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ClientEndToEndTest, TerminationEndsTheSessionWithTheLeavingNotice) {
    StartRegistered();

    m_client->Signal(SIGTERM);

    m_server->WaitForLine("client 1 is leaving");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(0));
    EXPECT_FALSE(m_client->Err().Contains("[Server Error]"));
}

TEST_F(ClientEndToEndTest, TheSettingsDialogAndTheAboutBoxShowAndStore) {
    StartRegistered();

    m_client->Send("press settings");
    // One contiguous text, so the order of the lines is checked as well. The filled values come
    // from Entries1 in the server's configuration; fields it doesn't mention stay empty.
    EXPECT_TRUE(WaitForText(m_client->Out(),
                            "Kova for Remedy Settings: open\n"
                            "Screen Pop Type: Full Pop\n"
                            "Remedy Server Name: remedy1\n"
                            "Remedy Form Name: HPD:Case Log\n"
                            "Caller ID: 536870915\n"
                            "Called ID: \n"
                            "Call ID: 536870914\n"
                            "Ringing Timestamp: \n"
                            "Connected Timestamp: \n"
                            "Disconnected Timestamp: \n"
                            "Focus Field: \n"
                            "User data: 536870920\n"
                            "Simulator: disabled\n"));
    m_client->Send("settings poptype minipop");
    m_client->Send("settings help");
    m_client->Send("settings save");
    EXPECT_TRUE(WaitForText(m_client->Out(), "Kova for Remedy Settings: closed\n"));
    EXPECT_TRUE(WaitForText(m_client->Err(), "[open] "));
    EXPECT_TRUE(m_client->Err().Contains("/kova4remedy-help.html\n")) << m_client->Err().Text();
    // The file is read only after the dialog reported itself closed; minipop is stored as 1.
    EXPECT_NE(test::ReadFile(m_env.DataFolder() + "/kova.ini").find("poptype=1"),
              std::string::npos);

    m_client->Send("About");
    EXPECT_TRUE(WaitForText(m_client->Out(), "About: open\nText: Kova4Remedy\nText: version "));
    m_client->Send("about view log");
    EXPECT_TRUE(WaitForText(m_client->Err(), "[open] " + GetLogFilePath() + "\n"));
    m_client->Send("about close");
    EXPECT_TRUE(WaitForText(m_client->Out(), "About: closed\n"));

    m_client->Send("Exit");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
}

TEST(ClientHelpTest, TellsOfTheDisplayOnce) {
    test::CChildProcess help({KOVA_CLIENT_PATH, "--help"});
    CUniqueFd out(help.TakeStdout());
    std::string text;
    char chunk[4096];
    // Reads to the end of the pipe before waiting for the exit: a help text larger than the pipe's
    // buffer would otherwise block the program, and it would never end. Both end of file (0) and
    // an error (-1) stop the loop.
    for (ssize_t got; (got = ::read(out.Get(), chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(help.WaitExit(kBound), std::optional<int>(0));
    const std::string paragraph = "Without --headless the desktop front end opens on the display";
    const std::size_t first = text.find(paragraph);
    // Has to be fatal: with npos, first + 1 wraps to 0, and the search below would pass for a text
    // without the paragraph.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(paragraph, first + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace kova
