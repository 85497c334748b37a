// "Kova for Remedy Settings": what the dialog shows of the pop configuration, the simulator
// button with and without the switch, Save storing the pop type for the next start, Cancel
// changing nothing, and Help opening the help page.
#include "shell/settings_dlg.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/settings_keys.h"
#include "ports/simulator_view.h"
#include "support/fake_dialog_views.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Keeps the command ids in arrival order and drops the second argument, so a test can compare the
// whole list, an empty one included.
class RecordingTarget : public ICommandTarget {
  public:
    void OnCommand(int commandId, int) override { m_commands.push_back(commandId); }
    void OnSessionEnd() override {}
    void OnTrayDoubleClick() override {}
    std::vector<int> m_commands;
};

// The dialog is declared after the objects it is given, so it is destroyed before them and can
// still close the view on its way out.
class SettingsDlgTest : public ::testing::Test {
  protected:
    // The new dialog is built before the assignment destroys the previous one, and a reference
    // returned by an earlier call dangles afterwards. Loops therefore press Cancel before calling
    // this again.
    CSettingsDlg& Dialog(bool simulatorSwitch = false) {
        m_dialog =
            std::make_unique<CSettingsDlg>(m_view, m_opener, m_target, m_ini, m_configuration,
                                           simulatorSwitch, "/opt/kova/kova4remedy-help.html");
        return *m_dialog;
    }

    test::TempEnvironment m_env;
    CIniFile m_ini;
    CPopConfiguration m_configuration;
    test::FakeSettingsView m_view;
    test::FakeOpener m_opener;
    RecordingTarget m_target;
    std::unique_ptr<CSettingsDlg> m_dialog;
};

TEST_F(SettingsDlgTest, ShowsTheConfigurationValuesThatAreSetAndLeavesTheOthersBlank) {
    m_configuration.OnPrivateData(
        "Entries1RemedyServer=ars1,Form=Case Log,callerid=536870913,dropts=536870920,"
        "setfocus=536870914,");
    Dialog().Open();

    ASSERT_TRUE(m_view.IsOpen());
    EXPECT_TRUE(m_view.m_bShown);
    // The order matters: a selection is an index into this list, 0 for Full Pop and 1 for Minipop.
    EXPECT_EQ(m_view.m_popTypes, (std::vector<std::string>{"Full Pop", "Minipop"}));
    // Comparing the whole map also catches a write to a field that was not configured, even a
    // blank one. For example, dropts=536870920 must arrive as the disconnected timestamp field and
    // nowhere else.
    const std::map<int, std::string> written = {
        {SettingsRemedyServer, "ars1"},    {SettingsFormName, "Case Log"},
        {SettingsCallerId, "536870913"},   {SettingsDisconnectedTimestamp, "536870920"},
        {SettingsFocusField, "536870914"},
    };
    EXPECT_EQ(m_view.m_fields, written);
}

TEST_F(SettingsDlgTest, SelectsThePopTypeInForce) {
    const struct {
        int popType;
        int selected;
    } cases[] = {{FullPop, 0}, {Minipop, 1}};
    for (const auto& c : cases) {
        m_configuration.SetPopType(c.popType);
        CSettingsDlg& dialog = Dialog();
        dialog.Open();
        EXPECT_EQ(m_view.m_nSelected, c.selected) << c.popType;
        m_view.Press(SettingsCancel);
    }
}

TEST_F(SettingsDlgTest, TheSimulatorButtonWorksOnlyWithTheSwitch) {
    for (const bool simulatorSwitch : {false, true}) {
        // The target outlives each pass, so commands left from the previous one would spoil the
        // comparison.
        m_target.m_commands.clear();
        CSettingsDlg& dialog = Dialog(simulatorSwitch);
        dialog.Open();
        EXPECT_EQ(m_view.m_bSimulatorEnabled, simulatorSwitch);
        m_view.Press(SettingsSimulator);
        EXPECT_EQ(m_target.m_commands,
                  simulatorSwitch ? std::vector<int>{CmdSimulator} : std::vector<int>{});
        // The simulator opens over the dialog, which stays open.
        EXPECT_TRUE(dialog.IsOpen());
        m_view.Press(SettingsCancel);
    }
}

TEST_F(SettingsDlgTest, SaveStoresTheChosenPopTypeForTheNextStart) {
    CSettingsDlg& dialog = Dialog();
    dialog.Open();
    m_view.SelectPopType(1);
    m_view.Press(SettingsSave);

    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_EQ(m_configuration.GetPopType(), Minipop);
    // What a restart reads.
    EXPECT_EQ(ReadSetting(CIniFile(), kPopTypeSetting), 1);
}

TEST_F(SettingsDlgTest, CancelChangesNothing) {
    // Storing 0 first gives the file a known pop type, so a wrongly saved choice of 1 would change
    // its text.
    WriteSetting(m_ini, kPopTypeSetting, 0);
    const std::string before = test::ReadFile(m_env.DataFolder() + "/kova.ini");
    CSettingsDlg& dialog = Dialog();
    dialog.Open();
    m_view.SelectPopType(1);
    m_view.Press(SettingsCancel);

    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_EQ(m_configuration.GetPopType(), FullPop);
    EXPECT_EQ(test::ReadFile(m_env.DataFolder() + "/kova.ini"), before);
}

TEST_F(SettingsDlgTest, HelpOpensTheHelpPageAndKeepsTheDialogOpen) {
    CSettingsDlg& dialog = Dialog();
    dialog.Open();
    m_view.Press(SettingsHelp);
    EXPECT_EQ(m_opener.m_opened, (std::vector<std::string>{"/opt/kova/kova4remedy-help.html"}));
    EXPECT_TRUE(dialog.IsOpen());
}

TEST_F(SettingsDlgTest, OpeningAnOpenDialogKeepsItsChoiceAndClosingThePresenterClosesIt) {
    CSettingsDlg& dialog = Dialog();
    dialog.Open();
    m_view.SelectPopType(1);
    // The configuration still says Full Pop, so refilling the view here would put the selection
    // back from 1 to 0 and lose the user's unsaved choice.
    dialog.Open();
    EXPECT_EQ(m_view.m_nSelected, 1);
    // Neither Save nor Cancel was pressed, so the destructor alone has to close the view. The
    // dialog reference dangles from here on, which is why only the view is checked.
    m_dialog.reset();
    EXPECT_FALSE(m_view.IsOpen());
}

}  // namespace
}  // namespace kova
