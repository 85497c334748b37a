// What every minipop window promises: it opens hidden and empty, shows the text set, and
// reports clicks while it exists and none once it is closed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/button_recorder.h"
#include "ports/minipop_view.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H:
//   IMinipopView& View();
// and a driver for what the agent sees and does:
//   bool IsShown();  std::string TextShown();
//   void LeftClick();  void RightClick();  // over the window, when one is shown
template <class H>
class MinipopViewContract : public ::testing::Test {
  protected:
    H m_h;
    ButtonRecorder m_clicks;
};

TYPED_TEST_SUITE_P(MinipopViewContract);

TYPED_TEST_P(MinipopViewContract, OpensHiddenAndEmptyAndShowsTheTextSet) {
    auto& h = this->m_h;
    for (int opening = 0; opening < 2; ++opening) {
        h.View().OpenWindow(this->m_clicks);
        EXPECT_FALSE(h.IsShown()) << opening;
        EXPECT_EQ(h.TextShown(), "");
        h.View().SetText("201\r\nJohn Smith");
        h.View().ShowWindow();
        EXPECT_TRUE(h.IsShown());
        EXPECT_EQ(h.TextShown(), "201\r\nJohn Smith");
        h.View().SetText("2010");
        EXPECT_EQ(h.TextShown(), "2010") << "repainted at once";
        h.View().HideWindow();
        EXPECT_FALSE(h.IsShown());
        h.View().CloseWindow();
    }
}

TYPED_TEST_P(MinipopViewContract, ReportsClicksWhileItExists) {
    auto& h = this->m_h;
    h.View().OpenWindow(this->m_clicks);
    h.View().ShowWindow();
    h.LeftClick();
    h.RightClick();
    EXPECT_EQ(this->m_clicks.m_pressed,
              (std::vector<int>{ButtonRecorder::kLeftClick, ButtonRecorder::kRightClick}));
    h.View().CloseWindow();
    EXPECT_FALSE(h.IsShown());
    h.LeftClick();
    EXPECT_EQ(this->m_clicks.m_pressed.size(), 2u) << "a closed window reports nothing";
}

REGISTER_TYPED_TEST_SUITE_P(MinipopViewContract, OpensHiddenAndEmptyAndShowsTheTextSet,
                            ReportsClicksWhileItExists);

}  // namespace kova::contract
