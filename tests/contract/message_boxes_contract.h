// What every message box promises: it shows its caption and text and returns the answer of the
// button the agent pressed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ports/message_boxes.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   IMessageBoxes& Boxes();
//   // The agent presses the button that answers answer on the next box; false when this
//   // adapter's agent never presses it (an unattended one answers OK, or Yes to a question).
//   bool PressNext(int answer);
//   // The caption and text of the last box shown.
//   std::pair<std::string, std::string> LastBoxShown();
template <class H>
class MessageBoxesContract : public ::testing::Test {
  protected:
    H m_h;
};

TYPED_TEST_SUITE_P(MessageBoxesContract);

TYPED_TEST_P(MessageBoxesContract, ReturnsTheAnswerOfThePressedButton) {
    struct Case {
        BoxButtons m_buttons;
        int m_nAnswer;
        bool m_bEveryAgent;  // OK, and Yes to a question, every adapter's agent can press
    };
    const Case cases[] = {
        {BoxButtons::Ok, AnswerOk, true},
        {BoxButtons::OkCancel, AnswerOk, true},
        {BoxButtons::OkCancel, AnswerCancel, false},
        {BoxButtons::YesNo, AnswerYes, true},
        {BoxButtons::YesNo, AnswerNo, false},
    };
    for (const Case& c : cases) {
        const bool pressed = this->m_h.PressNext(c.m_nAnswer);
        if (c.m_bEveryAgent) {
            ASSERT_TRUE(pressed) << c.m_nAnswer;
        } else if (!pressed) {
            continue;
        }
        EXPECT_EQ(this->m_h.Boxes().ShowBox("Kova", "Go on?", BoxIcon::Question, c.m_buttons),
                  c.m_nAnswer);
    }
}

TYPED_TEST_P(MessageBoxesContract, ShowsItsCaptionAndText) {
    const std::pair<std::string, std::string> boxes[] = {
        {"Kova", "You need to enter the Kova Server hostname"},
        {"Logoff", "Are you sure you would like to close your extension on Kova Server?"},
        {"", "No device selected"},
    };
    for (const auto& [caption, text] : boxes) {
        ASSERT_TRUE(this->m_h.PressNext(AnswerOk));
        this->m_h.Boxes().ShowBox(caption, text, BoxIcon::Warning, BoxButtons::Ok);
        EXPECT_EQ(this->m_h.LastBoxShown(), std::make_pair(caption, text));
    }
}

REGISTER_TYPED_TEST_SUITE_P(MessageBoxesContract, ReturnsTheAnswerOfThePressedButton,
                            ShowsItsCaptionAndText);

}  // namespace kova::contract
