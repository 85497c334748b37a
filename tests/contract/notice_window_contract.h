// What every notice window promises: an ordinary notice returns the agent's answer, a timed one
// that the program closes returns 0, and its handle does nothing once the box has closed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ports/message_boxes.h"
#include "ports/notice_window.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   INoticeWindow& Notices();
//   void PressOkNext();  // the agent presses OK on the next ordinary notice
//   // The caption and text of the last notice shown.
//   std::pair<std::string, std::string> LastNoticeShown();
template <class H>
class NoticeWindowContract : public ::testing::Test {
  protected:
    H m_h;
};

TYPED_TEST_SUITE_P(NoticeWindowContract);

TYPED_TEST_P(NoticeWindowContract, AnOrdinaryNoticeReturnsTheAgentsAnswer) {
    this->m_h.PressOkNext();
    EXPECT_EQ(this->m_h.Notices().ShowNotice("Login Error", "Login Error", "Login failed", {}),
              AnswerOk);
    EXPECT_EQ(this->m_h.LastNoticeShown(),
              std::make_pair(std::string("Login Error"), std::string("Login failed")));
}

TYPED_TEST_P(NoticeWindowContract, ATimedNoticeClosedByTheProgramReturnsZero) {
    int opened = 0;
    const int answer =
        this->m_h.Notices().ShowNotice("Kova", "Kova, time remaining: 10", "Form not found",
                                       [&opened](INoticeWindow::IHandle& box) {
                                           ++opened;
                                           box.SetTitle("Kova, time remaining: 9");
                                           box.Close();
                                           // The box has closed: these do nothing.
                                           box.SetTitle("Kova, time remaining: 8");
                                           box.Close();
                                       });
    EXPECT_EQ(answer, 0);
    EXPECT_LE(opened, 1) << "onOpen runs at most once";
    EXPECT_EQ(this->m_h.LastNoticeShown(),
              std::make_pair(std::string("Kova"), std::string("Form not found")));
}

REGISTER_TYPED_TEST_SUITE_P(NoticeWindowContract, AnOrdinaryNoticeReturnsTheAgentsAnswer,
                            ATimedNoticeClosedByTheProgramReturnsZero);

}  // namespace kova::contract
