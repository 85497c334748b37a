// The headless console over a pipe: each line becomes its command on the main loop, mistakes
// one line on standard error; end of input changes nothing; stopping never waits for input.
#include "adapters/headless/headless_console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/tray_with_menu.h"
#include "ports/session_ending.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/input_pipe.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::FakeCommandTarget;
using test::FakeMainLoop;
using test::WaitFor;
using Command = FakeCommandTarget::Command;

using Pipe = test::InputPipe;

class HeadlessConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_window.AddDevice("100");
        m_window.AddDevice("201");
        m_window.EnableClientType(true);
        ASSERT_TRUE(m_console.Start());
    }

    // Types one line and runs what the console handed to the main loop.
    void Type(const std::string& line) {
        m_input.Write(line + "\n");
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; })) << line;
        m_loop.RunPending();
    }
    // What was written to standard error since the last call.
    std::string TakeErr() {
        std::string text = m_err.str();
        m_err.str("");
        return text;
    }

    test::TempEnvironment m_env;
    FakeMainLoop m_loop;
    FakeCommandTarget m_target;
    std::ostringstream m_out;
    std::ostringstream m_err;
    CHeadlessMainWindow m_window{m_out};
    test::TrayWithMenu m_tray;
    Pipe m_input;
    CHeadlessConsole m_console{m_loop, m_target,          nullptr, m_window,
                               m_tray, m_input.ReadEnd(), m_out,   m_err};
};

TEST_F(HeadlessConsoleTest, TrayAndButtonCommandsReachTheTargetByTheirIds) {
    struct Case {
        std::string m_strLine;
        Command m_command;
    };
    const Case cases[] = {
        {"Select Extension", {CmdSelectExtension, NotifyNone}},
        {"select extension", {CmdSelectExtension, NotifyNone}},
        {"  SELECT   extension\r", {CmdSelectExtension, NotifyNone}},
        {"Softphone", {CmdSoftphone, NotifyNone}},
        {"softphone...", {CmdSoftphone, NotifyNone}},
        {"Open", {CmdOpen, NotifyNone}},
        {"Change User", {CmdChangeUser, NotifyNone}},
        {"exit", {CmdExit, NotifyNone}},
        {"E&xit", {CmdExit, NotifyNone}},
        {"About", {CmdAbout, NotifyNone}},
        {"press connect", {CmdConnect, NotifyNone}},
        {"Press Apply", {CmdApply, NotifyNone}},
        {"press close", {CmdClose, NotifyNone}},
        {"press cancel", {CmdCancel, NotifyNone}},
        {"press delete  log", {CmdDeleteLog, NotifyNone}},
        {"press settings", {CmdSettings, NotifyNone}},
        {"logging full", {CmdOutputLogLevel, NotifySelectionChanged}},
        {"client thin", {CmdClientType, NotifySelectionChanged}},
    };
    for (const Case& c : cases) {
        Type(c.m_strLine);
        const std::vector<Command> commands = m_target.Commands();
        ASSERT_FALSE(commands.empty()) << c.m_strLine;
        EXPECT_EQ(commands.back(), c.m_command) << c.m_strLine;
        EXPECT_EQ(TakeErr(), "") << c.m_strLine;
    }
    EXPECT_EQ(m_target.Commands().size(), std::size(cases)) << "one command a line";
}

TEST_F(HeadlessConsoleTest, TheTrayIsTypedByTheMenuTheClientSetAndDoubleClicked) {
    m_tray.SetMenu({{CmdExit, "&Leave"}}, 0);
    Type("Leave");
    Type("Exit");
    EXPECT_EQ(m_target.Commands(), (std::vector<Command>{{CmdExit, NotifyNone}}));
    EXPECT_EQ(TakeErr(), "Unknown command \"Exit\"; \"help\" lists the commands\n");

    Type("double  Click");
    EXPECT_EQ(m_target.TrayDoubleClicks(), 1);
    EXPECT_EQ(m_target.Commands().size(), 1u) << "the client picks the default item";
}

TEST_F(HeadlessConsoleTest, CommandsRunOnTheThreadThatRunsTheLoop) {
    Type("about");
    ASSERT_EQ(m_target.Threads().size(), 1u);
    EXPECT_EQ(m_target.Threads()[0], std::this_thread::get_id());
}

TEST_F(HeadlessConsoleTest, ControlCommandsChangeTheWindowsControls) {
    Type("host 127.0.0.1");
    Type("port   6091  ");
    Type("tick 201");
    Type("placement 3");
    EXPECT_EQ(m_window.HostText(), "127.0.0.1");
    EXPECT_EQ(m_window.PortText(), "6091");
    EXPECT_FALSE(m_window.IsDeviceChecked(0));
    EXPECT_TRUE(m_window.IsDeviceChecked(1));
    EXPECT_EQ(m_window.SelectedPlacement(), 3);
    EXPECT_TRUE(m_target.Commands().empty()) << "typing and ticking send no command";

    Type("untick 201");
    EXPECT_FALSE(m_window.IsDeviceChecked(1));
    Type("host");
    EXPECT_EQ(m_window.HostText(), "") << "an empty text empties the field";

    struct Case {
        std::string m_strLine;
        int m_nLoggingLevel;
        int m_nClientType;
    };
    const Case cases[] = {{"logging full", 1, -1},
                          {"LOGGING Minimal", 0, -1},
                          {"client thin", 0, 1},
                          {"client Thick", 0, 0}};
    for (const Case& c : cases) {
        Type(c.m_strLine);
        EXPECT_EQ(m_window.SelectedLoggingLevel(), c.m_nLoggingLevel) << c.m_strLine;
        EXPECT_EQ(m_window.SelectedClientType(), c.m_nClientType) << c.m_strLine;
    }
    EXPECT_EQ(TakeErr(), "");
}

TEST_F(HeadlessConsoleTest, MistakesWriteOneLineAndChangeNothing) {
    struct Case {
        std::string m_strLine;
        std::string m_strErr;
    };
    const Case cases[] = {
        {"dial 201", "Unknown command \"dial 201\"; \"help\" lists the commands\n"},
        {"  Exit now ", "Unknown command \"Exit now\"; \"help\" lists the commands\n"},
        {"help me", "Unknown command \"help me\"; \"help\" lists the commands\n"},
        {"tick 999", "tick: no device \"999\" in \"Telephony Devices\"\n"},
        {"untick 20", "untick: no device \"20\" in \"Telephony Devices\"\n"},
        {"placement 5", "placement: expected 0 to 4, not \"5\"\n"},
        {"placement", "placement: expected 0 to 4, not \"\"\n"},
        {"placement 12", "placement: expected 0 to 4, not \"12\"\n"},
        {"logging verbose", "logging: expected minimal or full, not \"verbose\"\n"},
        {"client web", "client: expected thick or thin, not \"web\"\n"},
        {"press dial", "press: no button \"dial\"\n"},
    };
    m_window.SelectPlacement(2);
    for (const Case& c : cases) {
        Type(c.m_strLine);
        EXPECT_EQ(TakeErr(), c.m_strErr) << c.m_strLine;
    }
    EXPECT_TRUE(m_target.Commands().empty());
    EXPECT_EQ(m_window.SelectedPlacement(), 2);
    EXPECT_EQ(m_window.SelectedLoggingLevel(), -1);
    EXPECT_EQ(m_out.str(), "");

    Type("");
    Type("   ");
    EXPECT_EQ(TakeErr(), "") << "blank lines are passed over";
}

TEST_F(HeadlessConsoleTest, ADisabledClientTypeCannotBeChosen) {
    m_window.EnableClientType(false);
    Type("client thin");
    EXPECT_EQ(TakeErr(),
              "client: \"Remedy Client Type\" is disabled until the client is connected\n");
    EXPECT_EQ(m_window.SelectedClientType(), -1);
    EXPECT_TRUE(m_target.Commands().empty());
}

TEST_F(HeadlessConsoleTest, HelpWritesTheCommandListOnStandardOutput) {
    Type("HELP");
    EXPECT_EQ(m_out.str(), CHeadlessConsole::HelpText(m_tray.Menu()));
    const std::string help = CHeadlessConsole::HelpText(m_tray.Menu());
    for (const char* command :
         {"Select Extension", "Softphone", "Open", "Change User", "Exit", "About", "host <text>",
          "port <text>", "tick <device>", "untick <device>", "placement <0-4>",
          "logging minimal|full", "client thick|thin", "press <button>", "help"}) {
        EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    }
    EXPECT_EQ(help.find("..."), std::string::npos);
    EXPECT_EQ(help.find('&'), std::string::npos);
}

// Does with the window what CMainDlg does: "Open" shows it, a combo's command reads the new
// selection.
struct WindowTarget : ICommandTarget {
    explicit WindowTarget(CHeadlessMainWindow& window) : m_window(window) {}
    void OnCommand(int commandId, int) override {
        if (commandId == CmdOpen) {
            m_window.ShowWindow();
        } else if (commandId == CmdOutputLogLevel) {
            m_seen.push_back(m_window.SelectedLoggingLevel());
        } else if (commandId == CmdClientType) {
            m_seen.push_back(m_window.SelectedClientType());
        }
    }
    void OnSessionEnd() override {}
    void OnTrayDoubleClick() override {}

    CHeadlessMainWindow& m_window;
    std::vector<int> m_seen;  // the selections the combo commands found
};

TEST_F(HeadlessConsoleTest, TheWindowIsChangedBeforeTheTargetHearsOfIt) {
    m_console.Stop();
    WindowTarget target(m_window);
    Pipe input;
    CHeadlessConsole console(m_loop, target, nullptr, m_window, m_tray, input.ReadEnd(), m_out,
                             m_err);
    ASSERT_TRUE(console.Start());
    input.Write("logging full\nclient thin\nlogging minimal\ntick 100\nopen\n");
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() == 5; }));
    m_loop.RunPending();

    EXPECT_EQ(target.m_seen, (std::vector<int>{1, 1, 0}));
    EXPECT_NE(m_out.str().find("Telephony Device: [x] 100 | Status: \n"), std::string::npos)
        << m_out.str();
    EXPECT_NE(m_out.str().find("Logging Level: Minimal\nRemedy Client Type: Thin\nVisible: yes\n"),
              std::string::npos)
        << m_out.str();
}

// Counts what the reader thread tells it.
class CountingSessionEnding : public ISessionEnding {
  public:
    void OnSessionEnding() override { ++m_nEndings; }
    std::atomic<int> m_nEndings{0};
};

TEST_F(HeadlessConsoleTest, AnExitLineTellsTheSessionEndingBeforeTheMainThreadRunsIt) {
    m_console.Stop();
    CountingSessionEnding ending;
    Pipe input;
    CHeadlessConsole console(m_loop, m_target, &ending, m_window, m_tray, input.ReadEnd(), m_out,
                             m_err);
    ASSERT_TRUE(console.Start());

    input.Write("about\nhost h\n");
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() == 2; }));
    EXPECT_EQ(ending.m_nEndings, 0) << "only Exit ends the session";

    input.Write("  E&XIT \n");
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() == 3; }));
    EXPECT_EQ(ending.m_nEndings, 1);
    EXPECT_TRUE(m_target.Commands().empty()) << "the main thread has not run a line yet";
    m_loop.RunPending();
    EXPECT_EQ(m_target.Commands(),
              (std::vector<Command>{{CmdAbout, NotifyNone}, {CmdExit, NotifyNone}}));
    EXPECT_EQ(ending.m_nEndings, 1);
}

TEST_F(HeadlessConsoleTest, LinesSplitAcrossWritesAndALastLineWithoutBreakArriveWhole) {
    m_input.Write("ab");
    m_input.Write("out\nchange ");
    m_input.Write("user");
    m_input.CloseWriteEnd();
    ASSERT_TRUE(WaitFor([&] { return m_console.InputEnded(); }));
    m_loop.RunPending();
    EXPECT_EQ(m_target.Commands(),
              (std::vector<Command>{{CmdAbout, NotifyNone}, {CmdChangeUser, NotifyNone}}));
}

TEST_F(HeadlessConsoleTest, EndOfInputChangesNothing) {
    Type("host h");
    m_input.CloseWriteEnd();
    ASSERT_TRUE(WaitFor([&] { return m_console.InputEnded(); }));
    m_loop.RunPending();
    EXPECT_TRUE(m_target.Commands().empty());
    EXPECT_EQ(m_target.SessionEnds(), 0);
    EXPECT_EQ(m_window.HostText(), "h");
    EXPECT_EQ(TakeErr(), "");
    EXPECT_EQ(m_loop.PendingCount(), 0u);
}

TEST_F(HeadlessConsoleTest, StoppingEndsTheReaderWhileItWaitsForInput) {
    // The write end stays open: the reader is blocked waiting for a line.
    m_console.Stop();
    EXPECT_FALSE(m_console.InputEnded()) << "a stop is not the end of the input";
    m_input.Write("exit\n");
    m_loop.RunPending();
    EXPECT_TRUE(m_target.Commands().empty()) << "a stopped console reads no more";
    EXPECT_TRUE(m_console.Start()) << "and can be started again";
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; }));
    m_loop.RunPending();
    EXPECT_EQ(m_target.Commands(), (std::vector<Command>{{CmdExit, NotifyNone}}));
}

TEST(HeadlessConsoleLifetimeTest, ALineLeftInTheLoopAfterTheConsoleIsGoneDoesNothing) {
    test::TempEnvironment env;
    FakeMainLoop loop;
    FakeCommandTarget target;
    std::ostringstream out;
    CHeadlessMainWindow window(out);
    test::TrayWithMenu tray;
    Pipe input;
    {
        CHeadlessConsole console(loop, target, nullptr, window, tray, input.ReadEnd(), out, out);
        ASSERT_TRUE(console.Start());
        input.Write("exit\n");
        ASSERT_TRUE(WaitFor([&] { return loop.PendingCount() > 0; }));
    }
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_TRUE(target.Commands().empty());
}

}  // namespace
}  // namespace kova
