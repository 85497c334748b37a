// What every simulator dialog promises: fresh empty fields on each opening, each field read
// whole, other ids empty, and presses reported until it closes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/button_recorder.h"
#include "ports/simulator_view.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   ISimulatorView& View();
// and a driver for what the agent does in the open dialog:
//   void Type(int fieldId, const std::string& text);  // replaces the field's text
//   void Press(int buttonId);                          // SimulatorClose: the close box
template <class H>
class SimulatorViewContract : public ::testing::Test {
  protected:
    H m_h;
    ButtonRecorder m_buttons;
    const std::vector<int> m_fields{SimulatorCallId,   SimulatorCallerId, SimulatorCalledId,
                                    SimulatorUserData, SimulatorAgentId,  SimulatorDigits};
};

TYPED_TEST_SUITE_P(SimulatorViewContract);

TYPED_TEST_P(SimulatorViewContract, EachFieldReadsWhatWasTypedAndAFreshDialogIsEmpty) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_buttons);
    for (int field : this->m_fields) {
        EXPECT_EQ(h.View().FieldText(field), "") << field;
        h.Type(field, "value " + std::to_string(field));
    }
    for (int field : this->m_fields) {
        EXPECT_EQ(h.View().FieldText(field), "value " + std::to_string(field));
    }
    const std::string longText(400, 'x');
    h.Type(SimulatorUserData, longText);
    EXPECT_EQ(h.View().FieldText(SimulatorUserData), longText) << "read whole";
    EXPECT_EQ(h.View().FieldText(SimulatorRing), "") << "not an edit field";

    h.View().CloseWindow();
    h.View().OpenWindow(this->m_buttons);
    for (int field : this->m_fields) {
        EXPECT_EQ(h.View().FieldText(field), "") << "reopened " << field;
    }
}

TYPED_TEST_P(SimulatorViewContract, PressesAreReportedUntilTheDialogCloses) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_buttons);
    for (int button : {SimulatorRing, SimulatorAnswer, SimulatorHangup, SimulatorClose}) {
        h.Press(button);
    }
    EXPECT_EQ(this->m_buttons.m_pressed,
              (std::vector<int>{SimulatorRing, SimulatorAnswer, SimulatorHangup, SimulatorClose}));
    h.View().CloseWindow();
    h.Press(SimulatorRing);
    EXPECT_EQ(this->m_buttons.m_pressed.size(), 4u) << "a closed dialog reports nothing";
}

REGISTER_TYPED_TEST_SUITE_P(SimulatorViewContract, EachFieldReadsWhatWasTypedAndAFreshDialogIsEmpty,
                            PressesAreReportedUntilTheDialogCloses);

}  // namespace kova::contract
