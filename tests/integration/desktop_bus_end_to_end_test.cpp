// The real kova4remedy with its desktop front end against the real kova-server, controlled over
// a session bus of the test's own with gdbus: a dial reaches the server with the number
// cleaned and a hostile one never does; a ring is signalled with the caller's data in valid
// UTF-8 whatever bytes the server sent, and is answered and hung up over the bus.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "integration/desktop_client_fixture.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::CHelperProcess;
using test::FindProgram;
using test::kDesktopBound;

constexpr const char* kName = "example.kova4remedy.Client";
constexpr const char* kPath = "/example/kova4remedy/Client";

// A session bus of the test's own, listening in its folder, that starts no services: nothing
// the client asks the bus for (accessibility, a tray host) comes up behind the test's back.
class CPrivateSessionBus {
  public:
    explicit CPrivateSessionBus(const std::string& folder)
        : m_daemon({FindProgram("dbus-daemon"), "--config-file=" + WriteConfig(folder), "--nofork",
                    "--print-address=1"}),
          m_strAddress(m_daemon.Out().WaitForLine("unix:")) {}

    const std::string& Address() const { return m_strAddress; }

  private:
    static std::string WriteConfig(const std::string& folder) {
        const std::string path = folder + "/bus.conf";
        test::WriteFile(path,
                        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                        "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                        "busconfig.dtd\">\n"
                        "<busconfig><type>session</type><listen>unix:dir=" +
                            folder +
                            "</listen><policy context=\"default\"><allow send_destination=\"*\" "
                            "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                            "</policy></busconfig>\n");
        return path;
    }

    CHelperProcess m_daemon;
    std::string m_strAddress;
};

struct CToolRun {
    std::optional<int> m_nExit;
    std::string m_strOut;
    std::string m_strErr;
};

// A program run to its end: its exit status and what it wrote.
CToolRun RunTool(const std::vector<std::string>& argv) {
    test::CChildProcess tool(argv);
    CToolRun run;
    test::CLineReader out;
    test::CLineReader err;
    out.Start(tool.TakeStdout());
    err.Start(tool.TakeStderr());
    run.m_nExit = tool.WaitExit(kDesktopBound);
    tool.Kill();  // if it still runs
    // Everything it wrote has arrived once its pipes are closed.
    test::WaitFor([&] { return out.Ended() && err.Ended(); }, kDesktopBound);
    run.m_strOut = out.Text();
    run.m_strErr = err.Text();
    return run;
}

class DesktopBusEndToEndTest : public test::DesktopClientFixture {
  protected:
    // The server logs every request it receives.
    DesktopBusEndToEndTest() : DesktopClientFixture({"--verbose"}) {}

    void SetUp() override {
        for (const char* tool : {"dbus-daemon", "gdbus"}) {
            if (FindProgram(tool).empty()) {
                GTEST_SKIP() << "not installed (scripts/setup.sh installs it): " << tool;
            }
        }
        DesktopClientFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_bus.emplace(m_env.Root());
        m_env.Set("DBUS_SESSION_BUS_ADDRESS", m_bus->Address());
        m_monitor.emplace(std::vector<std::string>{FindProgram("gdbus"), "monitor", "--session",
                                                   "--dest", kName, "--object-path", kPath});
    }

    // Starts the client and waits until it is connected and owns its name on the bus (the
    // monitor then hears its signals).
    void StartClient() {
        m_client.emplace(std::vector<std::string>{KOVA_CLIENT_PATH});
        m_server->WaitForLine("client 1 connected");
        ASSERT_TRUE(WaitForLog("Device list received"));
        ASSERT_TRUE(test::WaitFor(
            [&] {
                return m_monitor->Out().Contains(std::string("The name ") + kName + " is owned");
            },
            kDesktopBound))
            << m_monitor->Out().Text();
    }

    // A method by its full name, with its arguments in gdbus's notation.
    static CToolRun CallMethod(const std::string& method, std::vector<std::string> args = {}) {
        std::vector<std::string> argv = {FindProgram("gdbus"), "call", "--session", "--dest", kName,
                                         "--object-path",      kPath,  "--method",  method};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunTool(argv);
    }
    // A method of the service's interface.
    static CToolRun Call(const char* method, std::vector<std::string> args = {}) {
        return CallMethod(std::string(kName) + "." + method, std::move(args));
    }
    static std::string Property(const char* name) {
        return CallMethod("org.freedesktop.DBus.Properties.Get", {kName, name}).m_strOut;
    }

    // The parameters of the next request of this kind the server received.
    std::string NextRequest(const std::string& request) {
        const std::string line = m_server->WaitForErrorLine("client 1 <- " + request);
        return test::CServerProcess::Match(line, R"(<- \w+ id \d+ (\[[^\]]*\]))")[1];
    }

    // The monitor's lines for this signal, waited for until there are count of them.
    std::vector<std::string> WaitForSignals(const std::string& signal, std::size_t count) {
        const std::string mark = std::string(kPath) + ": " + kName + "." + signal + " ";
        std::vector<std::string> lines;
        test::WaitFor(
            [&] {
                lines.clear();
                const std::string text = m_monitor->Out().Text();
                for (std::size_t at = text.find(mark); at != std::string::npos;
                     at = text.find(mark, at + 1)) {
                    lines.push_back(text.substr(at, text.find('\n', at) - at));
                }
                return lines.size() >= count;
            },
            kDesktopBound);
        return lines;
    }

    std::optional<CPrivateSessionBus> m_bus;
    std::optional<CHelperProcess> m_monitor;
    std::optional<CHelperProcess> m_client;
};

const std::string kError = std::string("GDBus.Error:") + kName + ".Error.";

TEST_F(DesktopBusEndToEndTest, DialsTheCleanedNumberAndRefusesAHostileOneBeforeTheWire) {
    StartClient();
    EXPECT_EQ(Property("LineState"), "(<'Connected'>,)\n");
    const CToolRun early = Call("Dial", {"'2002'"});
    EXPECT_NE(early.m_strErr.find(kError + "NotReady: You need to be connected"), std::string::npos)
        << early.m_strErr;

    RegisterFromTheTray();
    EXPECT_EQ(Property("LineState"), "(<'Registered'>,)\n");
    EXPECT_EQ(Property("Extension"), "(<'201'>,)\n");

    // In gdbus's notation: escapes are read by gdbus, the service gets the characters.
    const std::vector<std::string> hostile = {"'20\\u001b02'",
                                              "'555\\r\\n666'",
                                              "'5550100\\u007f'",
                                              "'55\\t50'",
                                              "'" + std::string(60, '5') + "'",
                                              "' ( ) '"};
    for (const std::string& destination : hostile) {
        SCOPED_TRACE(destination);
        const CToolRun refused = Call("Dial", {destination});
        EXPECT_NE(refused.m_nExit, std::optional<int>(0));
        EXPECT_NE(refused.m_strErr.find(kError + "InvalidDestination: "), std::string::npos)
            << refused.m_strErr;
    }
    // Nothing of them reached the server before the good number that follows.
    const CToolRun dialled = Call("Dial", {"'+1 (555) 0100'"});
    EXPECT_EQ(dialled.m_nExit, std::optional<int>(0)) << dialled.m_strErr;
    EXPECT_EQ(dialled.m_strOut, "()\n");
    EXPECT_EQ(NextRequest("RequestMakeCall"), "[201, +15550100]");

    EXPECT_EQ(Call("Hangup").m_strOut, "()\n");
    EXPECT_EQ(NextRequest("RequestClearCall"), "[201, 0]");
    const std::vector<std::string> ended = WaitForSignals("CallEnded", 1);
    ASSERT_EQ(ended.size(), 1u) << m_monitor->Out().Text();
    EXPECT_NE(ended[0].find("'OtherDN': <'+15550100'>"), std::string::npos) << ended[0];
    EXPECT_NE(ended[0].find("'ThisDN': <'201'>"), std::string::npos) << ended[0];
}

TEST_F(DesktopBusEndToEndTest, ARingIsSignalledInValidUtf8ThenAnsweredAndEndedOverTheBus) {
    StartClient();
    RegisterFromTheTray();

    // Latin-1 from the server: the caller id and the user data each hold an e acute (E9).
    m_server->Command("ring 201 Caf\xE9 ticket=INC000123;note=r\xE9sum\xE9");
    const std::vector<std::string> ringing = WaitForSignals("CallRinging", 1);
    ASSERT_EQ(ringing.size(), 1u) << m_monitor->Out().Text();
    EXPECT_NE(ringing[0].find("'CallerId': <'Caf\xC3\xA9'>"), std::string::npos) << ringing[0];
    EXPECT_NE(ringing[0].find("'UserData': <'ticket=INC000123;note=r\xC3\xA9sum\xC3\xA9'>"),
              std::string::npos)
        << ringing[0];
    EXPECT_NE(ringing[0].find("'ThisDN': <'201'>"), std::string::npos) << ringing[0];

    EXPECT_EQ(Call("Answer").m_strOut, "()\n");
    EXPECT_EQ(NextRequest("RequestAnswerCall"), "[201, 0]");
    const std::vector<std::string> answered = WaitForSignals("CallAnswered", 1);
    ASSERT_EQ(answered.size(), 1u) << m_monitor->Out().Text();
    EXPECT_NE(answered[0].find("'CallerId': <'Caf\xC3\xA9'>"), std::string::npos) << answered[0];

    EXPECT_EQ(Call("Hangup").m_strOut, "()\n");
    EXPECT_EQ(NextRequest("RequestClearCall"), "[201, 0]");
    EXPECT_EQ(WaitForSignals("CallEnded", 1).size(), 1u) << m_monitor->Out().Text();
}

}  // namespace
}  // namespace kova
