// The Windows kova4remedy --headless under Wine against the Linux kova-server over loopback:
// connecting at start-up, the device list, registering the preselected extension from standard
// input, a second instance refused, a rung call popped into the stand-in and saved, a command
// file carried out at the server, a later start's link dialled by the running instance, and
// Exit. The server is the Linux build's (KOVA_LINUX_SERVER).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "integration/wine_unix_path.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Generous: every start under Wine costs time, and the client's start-up connects over TCP.
constexpr std::chrono::milliseconds kBound = 30s;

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

using test::FsPath;
using test::UnixPath;

class Win32ClientEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KOVA_SERVER_PATH).empty()) {
            GTEST_SKIP() << "No Linux kova-server for the Windows end-to-end tests: configure "
                            "the windows preset with -DKOVA_LINUX_SERVER=<path of a Linux "
                            "build's tools/kova-server/kova-server> (scripts/test.sh does)";
        }
        test::WriteFile(m_env.Root() + "/server.conf", kServerConfig);
        m_server.emplace(std::vector<std::string>{"--verbose", "--config",
                                                  UnixPath(m_env.Root() + "/server.conf")});
        test::WriteClientSettings(m_env, m_server->Port());
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; }, kBound);
    }
    static bool WaitForText(const test::CLineReader& output, const std::string& part) {
        return test::WaitFor([&] { return output.Contains(part); }, kBound);
    }

    // Starts the client and registers 201 through "Select Extension".
    void StartRegistered() {
        m_client.emplace(std::vector<std::string>{"--headless"});
        m_server->WaitForLine("client 1 connected");
        ASSERT_TRUE(WaitForLog("Device list received")) << m_client->Err().Text();
        m_client->Send("Select Extension");
        ASSERT_TRUE(WaitForText(m_client->Err(), "[Kova - Extension Selection] Select 201\n"))
            << m_client->Err().Text();
        m_server->WaitForLine("client 1 registered 201");
        ASSERT_TRUE(WaitForLog("Client registered"));
    }

    void ExitWithOne() {
        m_client->Send("Exit");
        m_server->WaitForLine("client 1 unregistered 201");
        m_server->WaitForLine("client 1 is leaving");
        EXPECT_EQ(m_client->WaitExit(kBound), std::optional<int>(1));
    }

    test::TempEnvironment m_env;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

TEST_F(Win32ClientEndToEndTest, RegistersShowsTheDevicesPopsARungCallAndExitsWithOne) {
    StartRegistered();

    m_client->Send("Open");
    EXPECT_TRUE(WaitForText(m_client->Out(), "Telephony Devices: 2\n")) << m_client->Out().Text();

    // A second start meanwhile ends at once, without a word: the named mutex is held.
    test::CClientProcess second({"--headless"});
    EXPECT_EQ(second.WaitExit(kBound), std::optional<int>(1));
    EXPECT_EQ(second.Out().Text(), "");
    EXPECT_EQ(second.Err().Text(), "");

    m_server->Command("ring 201 5551234 ticket=INC000123");
    const std::string ringing = m_server->WaitForLine("ringing conn ");
    const std::string connId =
        test::CServerProcess::Match(ringing, R"(^ringing conn (\d+) call)")[1];
    EXPECT_TRUE(WaitForLog("Creating new call with connid: " + connId));
    EXPECT_TRUE(
        WaitForLog("CMainDlg::PostToRemedy begin, ALERTING, DN: 201, CallID: 1, "
                   "CallerID: 5551234"));
    EXPECT_TRUE(WaitForLog("EntryID: 000000000000001"));
    const std::string entries = test::ReadFile(m_env.DataFolder() + "/remedy_standin.txt");
    EXPECT_NE(entries.find("[HPD:Case Log 000000000000001]"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870914=1\n"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870915=5551234\n"), std::string::npos) << entries;
    EXPECT_NE(entries.find("536870920=ticket=INC000123\n"), std::string::npos) << entries;
    m_server->Command("hangup last");
    EXPECT_TRUE(WaitForLog("Deleting call with connid: " + connId));

    ExitWithOne();
}

TEST_F(Win32ClientEndToEndTest, ACommandFileBecomesItsRequestAtTheServerAndIsDeleted) {
    StartRegistered();

    // Written aside and renamed, as the README says, and old enough to be read at once.
    const std::filesystem::path folder = FsPath(m_env.DataFolder());
    test::WriteFile(m_env.DataFolder() + "/call.tmp", "DIAL (0123) 456 xyz\r\n");
    std::filesystem::last_write_time(folder / "call.tmp",
                                     std::filesystem::file_time_type::clock::now() - 1h);
    std::filesystem::rename(folder / "call.tmp", folder / "Ticket 42.KOV");

    EXPECT_NE(
        m_server->WaitForErrorLine("client 1 <- RequestMakeCall").find(" [201, 0123, 456 xyz]"),
        std::string::npos);
    EXPECT_TRUE(
        test::WaitFor([&] { return !std::filesystem::exists(folder / "Ticket 42.KOV"); }, kBound));
    EXPECT_TRUE(WaitForLog("CMainDlg::CheckCommandQueue. MakeCall. RequestID: "));

    ExitWithOne();
}

TEST_F(Win32ClientEndToEndTest, ALaterStartWithALinkHandsItsNumberOverAndEndsAtOnce) {
    StartRegistered();

    test::CClientProcess later({"--headless", "tel:+1-555-0100"});
    EXPECT_EQ(later.WaitExit(kBound), std::optional<int>(0));
    EXPECT_TRUE(later.WaitOutputEnded(kBound));
    EXPECT_EQ(later.Out().Text(), "");
    EXPECT_EQ(later.Err().Text(), "");
    const std::string frame = m_server->WaitForErrorLine("client 1 <- RequestMakeCall");
    EXPECT_NE(frame.find(" [201, +15550100]"), std::string::npos) << frame;
    EXPECT_TRUE(WaitForLog("CDialHandover. Dialling a handed-over number: +15550100"));

    ExitWithOne();
}

}  // namespace
}  // namespace kova
