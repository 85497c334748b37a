// What every notice window promises: an ordinary notice returns the agent's answer, a timed one
// that the program closes returns 0, and its handle does nothing once the box has closed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ports/message_boxes.h"
#include "ports/notice_window.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   INoticeWindow& Notices();
//   void PressOkNext();  // the agent presses OK on the next ordinary notice
//   // The text of the last notice the agent answered (how its caption or title is shown is
//   // the adapter's).
//   std::string LastNoticeTextShown();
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
    EXPECT_EQ(this->m_h.LastNoticeTextShown(), "Login failed");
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
}

REGISTER_TYPED_TEST_SUITE_P(NoticeWindowContract, AnOrdinaryNoticeReturnsTheAgentsAnswer,
                            ATimedNoticeClosedByTheProgramReturnsZero);

}  // namespace kova::contract
