// What every softphone window promises: a fresh window on each opening, presses reported until
// it closes, the fields read whole, and the "Calls" list with rows outside it reading empty.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/button_recorder.h"
#include "ports/softphone_view.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   ISoftphoneView& View();
// and a driver for what the agent sees and does in the open window:
//   void Press(int buttonId);  // clicks the button (SoftphoneClose: the close box)
//   void TypeDestination(const std::string& text);  void TypeUserData(const std::string& text);
//   void SelectCallRow(int row);
//   std::string StatusShown();  std::string UserDataLineShown();
template <class H>
class SoftphoneViewContract : public ::testing::Test {
  protected:
    H m_h;
    ButtonRecorder m_buttons;
};

TYPED_TEST_SUITE_P(SoftphoneViewContract);

TYPED_TEST_P(SoftphoneViewContract, EveryOpeningMakesAFreshWindow) {
    auto& h = this->m_h;
    ISoftphoneView& view = h.View();
    for (int opening = 0; opening < 2; ++opening) {
        view.OpenWindow(this->m_buttons);
        EXPECT_EQ(view.DestinationText(), "") << opening;
        EXPECT_EQ(view.UserDataText(), "");
        EXPECT_EQ(view.DialText(), "&Dial");
        EXPECT_EQ(h.StatusShown(), "");
        EXPECT_EQ(h.UserDataLineShown(), "");
        EXPECT_EQ(view.CallRowCount(), 0);
        EXPECT_EQ(view.SelectedCallRow(), -1);

        view.SetDestinationText("201");
        h.TypeUserData("ticket 7");
        view.SetDialText("&Hangup");
        view.SetStatusText("Connected");
        view.SetUserDataLine("ticket 7");
        view.AddCallRow("201");
        view.CloseWindow();
    }
}

TYPED_TEST_P(SoftphoneViewContract, PressesAreReportedUntilTheWindowCloses) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_buttons);
    for (int button : {SoftphoneDial, SoftphoneAnswer, SoftphoneForward, SoftphoneClose}) {
        h.Press(button);
    }
    EXPECT_EQ(this->m_buttons.m_pressed,
              (std::vector<int>{SoftphoneDial, SoftphoneAnswer, SoftphoneForward, SoftphoneClose}));
    h.View().CloseWindow();
    h.Press(SoftphoneDial);
    EXPECT_EQ(this->m_buttons.m_pressed.size(), 4u) << "a closed window reports nothing";
}

TYPED_TEST_P(SoftphoneViewContract, FieldsHoldWhatWasTypedOrSetWhole) {
    auto& h = this->m_h;
    ISoftphoneView& view = h.View();
    view.OpenWindow(this->m_buttons);
    const std::string longText(300, '9');
    h.TypeDestination(longText);
    EXPECT_EQ(view.DestinationText(), longText);
    view.SetDestinationText("201");
    EXPECT_EQ(view.DestinationText(), "201");
    view.SelectDestination();
    h.TypeUserData("case 42");
    EXPECT_EQ(view.UserDataText(), "case 42");
    view.SetDialText("&Hangup");
    EXPECT_EQ(view.DialText(), "&Hangup");
    view.SetStatusText("Ringing");
    view.SetUserDataLine("case 42");
    EXPECT_EQ(h.StatusShown(), "Ringing");
    EXPECT_EQ(h.UserDataLineShown(), "case 42");
}

TYPED_TEST_P(SoftphoneViewContract, TheCallListKeepsOrderAndIgnoresRowsOutsideIt) {
    auto& h = this->m_h;
    ISoftphoneView& view = h.View();
    view.OpenWindow(this->m_buttons);
    for (const char* row : {"201 Connected", "2010 Held", "300 Ringing"}) {
        view.AddCallRow(row);
    }
    view.RemoveCallRow(1);
    for (int outside : {-1, 2, 9}) {
        view.RemoveCallRow(outside);
        EXPECT_EQ(view.CallRowText(outside), "") << outside;
    }
    ASSERT_EQ(view.CallRowCount(), 2);
    EXPECT_EQ(view.CallRowText(0), "201 Connected");
    EXPECT_EQ(view.CallRowText(1), "300 Ringing");
    h.SelectCallRow(1);
    EXPECT_EQ(view.SelectedCallRow(), 1);
}

REGISTER_TYPED_TEST_SUITE_P(SoftphoneViewContract, EveryOpeningMakesAFreshWindow,
                            PressesAreReportedUntilTheWindowCloses,
                            FieldsHoldWhatWasTypedOrSetWhole,
                            TheCallListKeepsOrderAndIgnoresRowsOutsideIt);

}  // namespace kova::contract
