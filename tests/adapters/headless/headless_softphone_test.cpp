// The headless softphone and simulator as state, and the console's phone and sim commands: a
// table of typed lines with what reached the presenter, what changed, and the mistake lines.
#include "adapters/headless/headless_softphone.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adapters/headless/headless_console.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/tray_with_menu.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Stands for the presenters and the main window: records every press, and opens the windows
// for the tray's "Softphone" and the settings dialog's "&Simulator", as CMainDlg does.
class Presenters : public ICommandTarget, public ISoftphoneButtons, public ISimulatorButtons {
  public:
    Presenters(CHeadlessSoftphone& softphone, CHeadlessSimulator& simulator)
        : m_softphone(softphone), m_simulator(simulator) {}

    void OnCommand(int commandId, int) override {
        m_commands.push_back(commandId);
        if (commandId == CmdSoftphone) {
            m_softphone.OpenWindow(*this);
        } else if (commandId == CmdSimulator) {
            m_simulator.OpenWindow(*this);
        }
    }
    void OnSessionEnd() override {}
    void OnTrayDoubleClick() override {}
    void OnSoftphoneButton(int buttonId) override {
        m_presses.push_back(buttonId);
        if (buttonId == SoftphoneClose) {
            m_softphone.CloseWindow();
        }
    }
    void OnSimulatorButton(int buttonId) override {
        m_presses.push_back(buttonId);
        if (buttonId == SimulatorClose) {
            m_simulator.CloseWindow();
        }
    }

    std::vector<int> m_commands;
    std::vector<int> m_presses;

  private:
    CHeadlessSoftphone& m_softphone;
    CHeadlessSimulator& m_simulator;
};

class HeadlessPhoneTest : public ::testing::Test {
  protected:
    explicit HeadlessPhoneTest(bool simulatorSwitch = true)
        : m_console(m_loop, m_presenters, nullptr, m_window, m_tray,
                    CHeadlessPhoneWindows{m_softphone, m_simulator, simulatorSwitch}, -1, m_out,
                    m_err) {}

    std::string TakeErr() {
        std::string text = m_err.str();
        m_err.str("");
        return text;
    }

    test::TempEnvironment m_env;
    test::FakeMainLoop m_loop;
    std::ostringstream m_out;
    std::ostringstream m_err;
    CHeadlessMainWindow m_window{m_out};
    test::TrayWithMenu m_tray;
    CHeadlessSoftphone m_softphone;
    CHeadlessSimulator m_simulator;
    Presenters m_presenters{m_softphone, m_simulator};
    CHeadlessConsole m_console;
};

TEST_F(HeadlessPhoneTest, SoftphoneLinesTypeSelectAndPressByTheButtonsTexts) {
    m_console.Execute("softphone");
    ASSERT_TRUE(m_softphone.IsOpen());
    m_softphone.AddCallRow("5");
    m_softphone.AddCallRow("9");
    struct Case {
        std::string m_strLine;
        int m_nPress;  // 0: no press
    };
    const Case cases[] = {
        {"phone dest (20) 1 ", 0},
        {"phone data  two  words", 0},
        {"phone select 9", 0},
        {"phone press Dial", SoftphoneDial},
        {"PHONE PRESS &dial", SoftphoneDial},
        {"phone press answer", SoftphoneAnswer},
        {"phone press initiate  xfer", SoftphoneInitiateTransfer},
        {"phone press Complete XFer", SoftphoneCompleteTransfer},
        {"phone press initiate conf", SoftphoneInitiateConference},
        {"phone press complete conf", SoftphoneCompleteConference},
        {"phone press forward", SoftphoneForward},
        {"phone press cancel fwd", SoftphoneCancelForward},
    };
    for (const Case& c : cases) {
        m_presenters.m_presses.clear();
        m_console.Execute(c.m_strLine);
        EXPECT_EQ(TakeErr(), "") << c.m_strLine;
        EXPECT_EQ(m_presenters.m_presses,
                  c.m_nPress == 0 ? std::vector<int>{} : std::vector<int>{c.m_nPress})
            << c.m_strLine;
    }
    EXPECT_EQ(m_softphone.DestinationText(), "(20) 1") << "trailing blanks end with the line";
    EXPECT_EQ(m_softphone.UserDataText(), "two  words");
    EXPECT_EQ(m_softphone.SelectedCallRow(), 1);

    // The Dial button is pressed by the label it shows.
    m_softphone.SetDialText("&Hangup");
    m_presenters.m_presses.clear();
    m_console.Execute("phone press dial");
    EXPECT_EQ(TakeErr(), "phone: no button \"dial\"\n");
    m_console.Execute("phone press hangup");
    EXPECT_EQ(m_presenters.m_presses, std::vector<int>{SoftphoneDial});

    m_console.Execute("phone select none");
    EXPECT_EQ(m_softphone.SelectedCallRow(), -1);
    m_console.Execute("phone close");
    EXPECT_FALSE(m_softphone.IsOpen());
    EXPECT_EQ(m_presenters.m_presses.back(), SoftphoneClose);
}

TEST_F(HeadlessPhoneTest, ShowWritesTheSoftphonesControls) {
    m_console.Execute("phone show");
    EXPECT_EQ(m_out.str(), "Softphone: closed\n");
    m_out.str("");

    m_console.Execute("softphone");
    m_console.Execute("phone dest 201");
    m_softphone.SetDialText("&Hangup");
    m_softphone.SetStatusText("Connected");
    m_softphone.SetUserDataLine("account 7");
    m_softphone.AddCallRow("5");
    m_softphone.AddCallRow("9");
    m_console.Execute("phone select 9");
    m_console.Execute("phone show");
    EXPECT_EQ(m_out.str(),
              "Softphone: open\n"
              "Destination number: 201\n"
              "Optional user data to attach to call: \n"
              "Dial: &Hangup\n"
              "Status: Connected\n"
              "User data: account 7\n"
              "Calls: 2\n"
              "Call: [ ] 5\n"
              "Call: [*] 9\n");
}

TEST_F(HeadlessPhoneTest, SimulatorLinesTypeTheFieldsAndPressItsButtons) {
    m_console.Execute("sim open");
    EXPECT_EQ(m_presenters.m_commands, std::vector<int>{CmdSimulator});
    ASSERT_TRUE(m_simulator.IsOpen());
    struct Case {
        std::string m_strLine;
        int m_nField;
        std::string m_strText;
    };
    const Case cases[] = {
        {"sim caller 555 1234", SimulatorCallerId, "555 1234"},
        {"sim Called 201", SimulatorCalledId, "201"},
        {"sim callid 1234", SimulatorCallId, "1234"},
        {"sim userdata a=b;c=d", SimulatorUserData, "a=b;c=d"},
        {"sim agent 7", SimulatorAgentId, "7"},
        {"sim digits 9#", SimulatorDigits, "9#"},
        {"sim digits", SimulatorDigits, ""},
    };
    for (const Case& c : cases) {
        m_console.Execute(c.m_strLine);
        EXPECT_EQ(TakeErr(), "") << c.m_strLine;
        EXPECT_EQ(m_simulator.FieldText(c.m_nField), c.m_strText) << c.m_strLine;
    }
    m_console.Execute("sim ring");
    m_console.Execute("sim Answer");
    m_console.Execute("sim hangup");
    m_console.Execute("sim show");
    EXPECT_EQ(m_out.str(),
              "Kova Simulator: open\nCaller ID: 555 1234\nCalled ID: 201\nCall ID: 1234\n"
              "User data: a=b;c=d\nAgent ID: 7\nCollected digits: \n");
    m_console.Execute("sim close");
    EXPECT_EQ(m_presenters.m_presses,
              (std::vector<int>{SimulatorRing, SimulatorAnswer, SimulatorHangup, SimulatorClose}));
    EXPECT_FALSE(m_simulator.IsOpen());
    EXPECT_EQ(TakeErr(), "");
}

TEST_F(HeadlessPhoneTest, MistakesWriteOneLineAndChangeNothing) {
    struct Case {
        std::string m_strLine;
        std::string m_strErr;
    };
    const Case closed[] = {
        {"phone dest 201", "phone: the softphone is not open; \"Softphone\" opens it\n"},
        {"phone press dial", "phone: the softphone is not open; \"Softphone\" opens it\n"},
        {"sim ring", "sim: \"Kova Simulator\" is not open; \"sim open\" opens it\n"},
        {"sim caller 5", "sim: \"Kova Simulator\" is not open; \"sim open\" opens it\n"},
    };
    for (const Case& c : closed) {
        m_console.Execute(c.m_strLine);
        EXPECT_EQ(TakeErr(), c.m_strErr) << c.m_strLine;
    }
    m_console.Execute("softphone");
    m_console.Execute("sim open");
    m_presenters.m_commands.clear();
    const Case open[] = {
        {"phone press", "phone: no button \"\"\n"},
        {"phone press redial", "phone: no button \"redial\"\n"},
        {"phone select 12", "phone: no call \"12\" in \"Calls\"\n"},
        {"phone", "phone: unknown command \"\"; \"help\" lists the commands\n"},
        {"phone dial 201", "phone: unknown command \"dial 201\"; \"help\" lists the commands\n"},
        {"sim ring now", "sim: unknown command \"ring now\"; \"help\" lists the commands\n"},
        {"sim colour red", "sim: unknown command \"colour red\"; \"help\" lists the commands\n"},
        {"sim", "sim: unknown command \"\"; \"help\" lists the commands\n"},
    };
    for (const Case& c : open) {
        m_console.Execute(c.m_strLine);
        EXPECT_EQ(TakeErr(), c.m_strErr) << c.m_strLine;
    }
    EXPECT_TRUE(m_presenters.m_presses.empty());
    EXPECT_TRUE(m_presenters.m_commands.empty());
    EXPECT_EQ(m_softphone.DestinationText(), "");
}

TEST_F(HeadlessPhoneTest, AnyBytesAreTakenAsTextAndNothingBreaks) {
    m_console.Execute("softphone");
    m_console.Execute("sim open");
    const std::string odd("\xff\xfe\0\x01()", 6);
    m_console.Execute("phone dest " + odd);
    m_console.Execute("sim caller " + odd);
    m_console.Execute("phone press " + odd);
    m_console.Execute("phone select " + std::string(100000, '9'));
    EXPECT_EQ(m_softphone.DestinationText(), odd);
    EXPECT_EQ(m_simulator.FieldText(SimulatorCallerId), odd);
    EXPECT_TRUE(m_presenters.m_presses.empty());
}

class HeadlessPhoneWithoutSwitchTest : public HeadlessPhoneTest {
  protected:
    HeadlessPhoneWithoutSwitchTest() : HeadlessPhoneTest(false) {}
};

TEST_F(HeadlessPhoneWithoutSwitchTest, EverySimulatorCommandIsRefusedWithOneLine) {
    for (const char* line : {"sim open", "sim ring", "sim caller 5", "sim show", "SIM hangup"}) {
        m_console.Execute(line);
        EXPECT_EQ(TakeErr(),
                  "sim: the simulator needs the sim switch (start the client with -sim last)\n")
            << line;
    }
    EXPECT_TRUE(m_presenters.m_commands.empty());
    EXPECT_FALSE(m_simulator.IsOpen());
    EXPECT_EQ(m_out.str(), "");
}

TEST(HeadlessPhoneAbsentTest, AConsoleWithoutThePhoneWindowsRefusesTheirCommands) {
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    std::ostringstream out;
    std::ostringstream err;
    CHeadlessMainWindow window(out);
    CHeadlessSoftphone softphone;
    CHeadlessSimulator simulator;
    Presenters presenters(softphone, simulator);
    CHeadlessTrayIcon tray;
    CHeadlessConsole console(loop, presenters, nullptr, window, tray, -1, out, err);
    console.Execute("phone dest 201");
    console.Execute("sim open");
    EXPECT_EQ(err.str(),
              "phone: there is no softphone in this front end\n"
              "sim: there is no simulator in this front end\n");
}

TEST(HeadlessPhoneHelpTest, HelpListsThePhoneAndSimCommands) {
    const std::string help = CHeadlessConsole::HelpText({});
    for (const char* command :
         {"phone dest <text>", "phone data <text>", "phone select <id>|none",
          "phone press <button>", "phone close", "phone show", "sim open", "sim <field> <text>",
          "sim ring|answer|hangup", "sim close", "sim show"}) {
        EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    }
}

TEST(HeadlessSoftphoneTest, OpeningStartsAfreshAndRemovingARowKeepsTheSelectionOnItsEntry) {
    struct Buttons : ISoftphoneButtons {
        void OnSoftphoneButton(int) override {}
    } buttons;
    CHeadlessSoftphone softphone;
    EXPECT_FALSE(softphone.TypeDestination("x")) << "a closed window takes no typing";
    softphone.OpenWindow(buttons);
    softphone.SetTopmost();
    for (const char* row : {"1", "2", "3"}) {
        softphone.AddCallRow(row);
    }
    softphone.SelectCallRow(2);
    softphone.RemoveCallRow(0);
    EXPECT_EQ(softphone.SelectedCallRow(), 1);
    EXPECT_EQ(softphone.CallRowText(1), "3");
    softphone.RemoveCallRow(1);
    EXPECT_EQ(softphone.SelectedCallRow(), -1);
    softphone.RemoveCallRow(7);
    EXPECT_EQ(softphone.CallRowText(-1), "");
    EXPECT_EQ(softphone.CallRowCount(), 1);

    softphone.SetDialText("&Hangup");
    softphone.CloseWindow();
    EXPECT_FALSE(softphone.Press(SoftphoneDial));
    softphone.OpenWindow(buttons);
    EXPECT_EQ(softphone.CallRowCount(), 0);
    EXPECT_EQ(softphone.DialText(), "&Dial");
    EXPECT_FALSE(softphone.IsTopmost());
}

}  // namespace
}  // namespace kova
