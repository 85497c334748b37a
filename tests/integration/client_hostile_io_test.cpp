// The real kova4remedy --headless where its files and pipes are hostile: a reader of its
// output that goes away, and FIFOs planted where it writes its files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova {
namespace {

constexpr const char* kServerConfig =
    "[devices]\n"
    "201 = 5001\n"
    "[CustomSettings]\n"
    "Entries1 = RemedyServer=remedy1,Form=HPD:Case Log,callid=536870914,callerid=536870915,"
    "popformopenmode=1,saveformonpop=1,alertcallerid=1,alertcallid=1,\n"
    "[general]\n"
    "AgentLogin = 0\n";

class ClientHostileIoTest : public ::testing::Test {
  protected:
    ClientHostileIoTest() {
        test::WriteFile(m_env.Root() + "/server.conf", kServerConfig);
        m_server.emplace(std::vector<std::string>{"--config", m_env.Root() + "/server.conf"});
        test::WriteClientSettings(m_env, m_server->Port());
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; },
                             test::kClientBound);
    }
    static bool WaitForText(const test::CLineReader& output, const std::string& part) {
        return test::WaitFor([&] { return output.Contains(part); }, test::kClientBound);
    }

    test::TempEnvironment m_env;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

// kova4remedy --headless | a reader that ends: the client keeps its extension and its calls,
// says once in the log that its output is lost, and ends on Exit as always.
TEST_F(ClientHostileIoTest, AReaderOfItsOutputThatGoesAwayDoesNotEndIt) {
    m_client.emplace(std::vector<std::string>{"--headless"}, test::StdoutReader::Closed);
    ASSERT_TRUE(WaitForLog("Device list received"));
    m_client->Send("Select Extension");
    m_server->WaitForLine("client 1 registered 201");

    // Each writes the main window's controls on standard output.
    m_client->Send("Open");
    m_client->Send("Open");
    m_client->Send("no such command");  // answered on standard error, after the two
    ASSERT_TRUE(WaitForText(m_client->Err(), "Unknown command \"no such command\""))
        << "the client ended: " << m_client->WaitExit(std::chrono::milliseconds(0)).value_or(-2);
    m_server->Command("ring 201 5551234");
    EXPECT_TRUE(WaitForLog("CMainDlg::PostToRemedy begin, ALERTING, DN: 201"));

    const std::string lost =
        "CHeadlessOutputBuffer::sync. standard output cannot be written (Broken pipe)";
    const std::string log = Log();
    ASSERT_NE(log.find(lost), std::string::npos) << log;
    EXPECT_EQ(log.find(lost), log.rfind(lost)) << "logged more than once";

    m_client->Send("Exit");
    m_server->WaitForLine("client 1 unregistered 201");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
}

// FIFOs where the client writes at start-up: the log, and the stand-in's file and the name it
// was once written under first. The client starts as if each were not there, and writes
// nothing into them.
TEST_F(ClientHostileIoTest, FifosPlantedAsItsFilesDoNotHoldItUp) {
    const std::string folder = m_env.DataFolder();
    for (const std::string name : {"kova4remedy.txt", "remedy_standin.txt.new"}) {
        ASSERT_EQ(::mkfifo((folder + "/" + name).c_str(), 0600), 0) << name;
    }
    m_client.emplace(std::vector<std::string>{"--headless"});
    m_client->Send("Open");
    EXPECT_TRUE(WaitForText(m_client->Out(), "Visible: yes\n"));
    m_server->WaitForLine("client 1 connected");

    struct stat info {};
    ASSERT_EQ(::lstat((folder + "/remedy_standin.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    for (const std::string name : {"kova4remedy.txt", "remedy_standin.txt.new"}) {
        ASSERT_EQ(::lstat((folder + "/" + name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << name;
        const CUniqueFd reader(::open((folder + "/" + name).c_str(), O_RDONLY | O_NONBLOCK));
        char byte;
        EXPECT_LE(::read(reader.Get(), &byte, 1), 0) << name << " was written into";
    }
    m_client->Send("Exit");
    EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
}

}  // namespace
}  // namespace kova
