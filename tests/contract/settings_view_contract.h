// What every settings dialog promises: a fresh dialog on each opening, the pop type chosen by
// the agent reading back, the fields shown as set, and presses reported until it closes, with
// "&Simulator" pressable only while enabled.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/button_recorder.h"
#include "ports/settings_view.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   ISettingsView& View();
// and a driver for what the agent sees and does in the open dialog:
//   void Press(int buttonId);          // a disabled button cannot be pressed
//   void ChoosePopType(const std::string& text);  // picks the entry in the drop-down list
//   std::string FieldShown(int fieldId);  bool IsSimulatorEnabledShown();
template <class H>
class SettingsViewContract : public ::testing::Test {
  protected:
    H m_h;
    ButtonRecorder m_buttons;
};

TYPED_TEST_SUITE_P(SettingsViewContract);

TYPED_TEST_P(SettingsViewContract, EveryOpeningMakesAFreshDialog) {
    auto& h = this->m_h;
    for (int opening = 0; opening < 2; ++opening) {
        h.View().OpenWindow(this->m_buttons);
        EXPECT_EQ(h.View().SelectedPopType(), -1) << opening;
        EXPECT_EQ(h.FieldShown(SettingsRemedyServer), "");
        EXPECT_FALSE(h.IsSimulatorEnabledShown());

        h.View().AddPopType("Full Pop");
        h.View().AddPopType("MiniPop");
        h.View().SelectPopType(1);
        h.View().SetFieldText(SettingsRemedyServer, "remedy01");
        h.View().EnableSimulator(true);
        h.View().ShowWindow();
        EXPECT_EQ(h.View().SelectedPopType(), 1);
        EXPECT_EQ(h.FieldShown(SettingsRemedyServer), "remedy01");
        EXPECT_TRUE(h.IsSimulatorEnabledShown());
        h.View().CloseWindow();
    }
}

TYPED_TEST_P(SettingsViewContract, ThePopTypeTheAgentChoosesReadsBack) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_buttons);
    h.View().AddPopType("Full Pop");
    h.View().AddPopType("MiniPop");
    h.View().SelectPopType(0);
    h.View().ShowWindow();
    h.ChoosePopType("MiniPop");
    EXPECT_EQ(h.View().SelectedPopType(), 1);
    h.ChoosePopType("Full Pop");
    EXPECT_EQ(h.View().SelectedPopType(), 0);
}

TYPED_TEST_P(SettingsViewContract, PressesAreReportedUntilTheDialogCloses) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_buttons);
    h.View().ShowWindow();
    h.Press(SettingsSimulator);
    EXPECT_TRUE(this->m_buttons.m_pressed.empty()) << "\"&Simulator\" starts disabled";
    h.View().EnableSimulator(true);
    for (int button : {SettingsHelp, SettingsSimulator, SettingsCancel, SettingsSave}) {
        h.Press(button);
    }
    EXPECT_EQ(this->m_buttons.m_pressed,
              (std::vector<int>{SettingsHelp, SettingsSimulator, SettingsCancel, SettingsSave}));
    h.View().CloseWindow();
    h.Press(SettingsSave);
    EXPECT_EQ(this->m_buttons.m_pressed.size(), 4u) << "a closed dialog reports nothing";
}

REGISTER_TYPED_TEST_SUITE_P(SettingsViewContract, EveryOpeningMakesAFreshDialog,
                            ThePopTypeTheAgentChoosesReadsBack,
                            PressesAreReportedUntilTheDialogCloses);

}  // namespace kova::contract
