// Telephone links against the real kova-server over loopback, with two processes of the real
// client: a later start with a link hands the number to the running instance and ends at once,
// without a display, and the running one dials it from its registered extension; a hostile
// link is refused and sends nothing; a first start with a link dials once registered.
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

using namespace std::chrono_literals;

constexpr const char* kServerConfig =
    "[devices]\n"
    "201 = 5001\n"
    "[general]\n"
    "AgentLogin = 0\n";

constexpr const char* kNotReady =
    "[Kova Client] You need to be connected to Kova Server and an extension registered before "
    "you can perform a Dial or Hangup operation\n";

class ClientDialLinkTest : public ::testing::Test {
  protected:
    ClientDialLinkTest() {
        test::WriteFile(m_env.Root() + "/server.conf", kServerConfig);
        m_server.emplace(
            std::vector<std::string>{"--verbose", "--config", m_env.Root() + "/server.conf"});
        test::WriteClientSettings(m_env, m_server->Port());
        // A later start needs no display to hand its number over.
        m_env.Set("DISPLAY", std::nullopt);
        m_env.Set("WAYLAND_DISPLAY", std::nullopt);
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; },
                             test::kClientBound);
    }
    static bool WaitForText(const test::CLineReader& output, const std::string& part) {
        return test::WaitFor([&] { return output.Contains(part); }, test::kClientBound);
    }

    void StartConnected(std::vector<std::string> args = {}) {
        args.insert(args.begin(), "--headless");
        m_client.emplace(args);
        m_server->WaitForLine("client 1 connected");
        ASSERT_TRUE(WaitForLog("Device list received"));
    }
    void Register() {
        m_client->Send("Select Extension");
        m_server->WaitForLine("client 1 registered 201");
    }
    // The next dial the server received: its parameters.
    std::string NextDial() {
        const std::string frame = m_server->WaitForErrorLine("client 1 <- RequestMakeCall");
        return test::CServerProcess::Match(frame, R"(<- RequestMakeCall id \d+ (\[[^\]]*\]))")[1];
    }
    // A later start of the program with these arguments: its exit code and standard error.
    static std::pair<std::optional<int>, std::string> LaterStart(std::vector<std::string> args) {
        test::CClientProcess later(std::move(args));
        const std::optional<int> code = later.WaitExit();
        EXPECT_TRUE(later.WaitOutputEnded());
        EXPECT_EQ(later.Out().Text(), "");
        return {code, later.Err().Text()};
    }

    test::TempEnvironment m_env;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

TEST_F(ClientDialLinkTest, ALaterStartHandsItsNumberToTheRunningInstanceWhichDialsIt) {
    StartConnected();
    Register();

    EXPECT_EQ(LaterStart({"tel:+1-555-0100"}),
              std::make_pair(std::optional<int>(0), std::string()));
    EXPECT_EQ(NextDial(), "[201, +15550100]");
    m_client->Send("phone show");
    EXPECT_TRUE(WaitForText(m_client->Out(), "Softphone: open\nDestination number: +15550100\n"))
        << m_client->Out().Text();
    EXPECT_TRUE(WaitForText(m_client->Out(), "Dial: &Hangup\n"));

    EXPECT_EQ(LaterStart({"--headless", "SIP:2002@pbx.example.com;transport=tcp"}),
              std::make_pair(std::optional<int>(0), std::string()));
    EXPECT_EQ(NextDial(), "[201, 2002]");
}

TEST_F(ClientDialLinkTest, AHostileLinkIsRefusedNamingItAndSendsNothing) {
    StartConnected();
    Register();
    struct Case {
        std::vector<std::string> m_args;
        std::string m_strError;
    };
    const std::vector<Case> cases = {
        {{"tel:555%00666"},
         "kova4remedy: Not a telephone number link (not a number): tel:555%00666\n"},
        {{"tel:555\x1b]0;x\x07"},
         "kova4remedy: Not a telephone number link (not a number): tel:555 ]0;x \n"},
        {{"tel:555", "tel:666"}, "kova4remedy: one link to dial at a time: tel:666\n"},
        {{"callto:" + std::string(10 * 1024, '5')},
         "kova4remedy: Not a telephone number link (too long): callto:" + std::string(73, '5') +
             "...\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LaterStart(c.m_args), std::make_pair(std::optional<int>(2), c.m_strError));
    }
    // Nothing went to the server before the good link that follows.
    EXPECT_EQ(LaterStart({"tel:7"}), std::make_pair(std::optional<int>(0), std::string()));
    EXPECT_EQ(NextDial(), "[201, 7]");
}

TEST_F(ClientDialLinkTest, AHandedOverNumberWhileNotRegisteredSaysWhyAndSendsNothing) {
    StartConnected();
    EXPECT_EQ(LaterStart({"tel:555"}), std::make_pair(std::optional<int>(0), std::string()));
    EXPECT_TRUE(WaitForText(m_client->Err(), kNotReady)) << m_client->Err().Text();

    Register();
    EXPECT_EQ(LaterStart({"tel:556"}), std::make_pair(std::optional<int>(0), std::string()));
    EXPECT_EQ(NextDial(), "[201, 556]");
}

TEST_F(ClientDialLinkTest, AFirstStartWithALinkDialsOnceRegistered) {
    StartConnected({"callto://+44 (20) 7946-0000"});
    m_client->Send("phone show");
    EXPECT_TRUE(
        WaitForText(m_client->Out(), "Softphone: open\nDestination number: +442079460000\n"))
        << m_client->Out().Text();
    EXPECT_FALSE(m_client->Err().Contains("You need to be connected"));

    Register();
    EXPECT_EQ(NextDial(), "[201, +442079460000]");
}

TEST_F(ClientDialLinkTest, AFirstStartWithALinkAndNoServerSaysWhyItCannotDial) {
    m_server.reset();  // its port now refuses the connection
    m_client.emplace(std::vector<std::string>{"--headless", "tel:555"});
    EXPECT_TRUE(WaitForText(m_client->Err(), kNotReady)) << m_client->Err().Text();
    m_client->Send("phone show");
    EXPECT_TRUE(WaitForText(m_client->Out(), "Softphone: open\nDestination number: 555\n"))
        << m_client->Out().Text();
}

}  // namespace
}  // namespace kova
