// What every About box promises: it shows the product text and the link, not yet visited on
// each opening, draws the link visited once told, and reports presses until it closes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/button_recorder.h"
#include "ports/about_view.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   IAboutView& View();
// and a driver for what the agent sees and does in the open box:
//   std::string TextShown();  std::string LinkShown();  bool IsLinkVisitedShown();
//   void Press(int controlId);  // a button, or AboutLink for a click on the link
template <class H>
class AboutViewContract : public ::testing::Test {
  protected:
    H m_h;
    ButtonRecorder m_buttons;
};

TYPED_TEST_SUITE_P(AboutViewContract);

TYPED_TEST_P(AboutViewContract, ShowsTheTextAndAFreshLinkOnEveryOpening) {
    auto& h = this->m_h;
    const std::string text = "Kova4Remedy\nversion 1.2.3.4\n\nAll rights reserved.";
    for (int opening = 0; opening < 2; ++opening) {
        h.View().OpenWindow(this->m_buttons, text, "file:///usr/share/doc/help.html");
        EXPECT_EQ(h.TextShown(), text) << opening;
        EXPECT_EQ(h.LinkShown(), "file:///usr/share/doc/help.html");
        EXPECT_FALSE(h.IsLinkVisitedShown());
        h.View().SetLinkVisited();
        EXPECT_TRUE(h.IsLinkVisitedShown());
        h.View().CloseWindow();
    }
}

TYPED_TEST_P(AboutViewContract, PressesAreReportedUntilTheBoxCloses) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_buttons, "Kova4Remedy", "https://help.example/");
    for (int control : {AboutLink, AboutViewLog, AboutClose}) {
        h.Press(control);
    }
    EXPECT_EQ(this->m_buttons.m_pressed, (std::vector<int>{AboutLink, AboutViewLog, AboutClose}));
    h.View().CloseWindow();
    h.Press(AboutClose);
    EXPECT_EQ(this->m_buttons.m_pressed.size(), 3u) << "a closed box reports nothing";
}

REGISTER_TYPED_TEST_SUITE_P(AboutViewContract, ShowsTheTextAndAFreshLinkOnEveryOpening,
                            PressesAreReportedUntilTheBoxCloses);

}  // namespace kova::contract
