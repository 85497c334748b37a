// CTimedNotice over the fake notice window and the fake main loop: the countdown titles and
// the closing by its timer, closing by the agent, the title's length, a box that throws, the
// ordinary box without a countdown.
#include "pop/timed_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::FakeNoticeWindow;
using Texts = std::vector<std::string>;

class TimedNoticeTest : public ::testing::Test {
  protected:
    TimedNoticeTest() {
        // The box runs the main loop while it is up: each step is one period of the timer.
        m_window.WhileOpen([this] {
            for (const CTimedNotice* notice : m_shown) {
                m_loop.FireTimer(notice, CTimedNotice::kCountdownTimer);
            }
        });
    }

    // Fills and shows the notice, letting the box's steps fire its countdown.
    int Show(CTimedNotice& notice, const std::string& caption, std::uint32_t limitMs) {
        notice.m_strCaption = caption;
        notice.m_strText = "Could not find the form";
        notice.m_nTimeLimit = limitMs;
        m_shown = {&notice};
        return notice.ShowTimed();
    }

    static Texts Countdown(const std::string& caption, int from, int to) {
        Texts titles;
        for (int seconds = from; seconds >= to; --seconds) {
            titles.push_back(caption + ", time remaining: " + std::to_string(seconds));
        }
        return titles;
    }

    test::TempEnvironment m_env;  // a box that fails is logged
    test::FakeMainLoop m_loop;
    FakeNoticeWindow m_window;
    std::vector<const CTimedNotice*> m_shown;
};

TEST_F(TimedNoticeTest, LeftAloneCountsDownOnTheMainLoopTimerAndClosesItself) {
    const struct {
        const char* caption;
        std::uint32_t limitMs;
        bool countdown;
        Texts titles;
    } cases[] = {
        {"Kova", 10000, true, Countdown("Kova", 10, 1)},
        // 2500 ms: "2" at first (integer division), 1500 left after a second, 500 after two;
        // the tick at three seconds closes it.
        {"Login Error", 2500, true, Countdown("Login Error", 2, 1)},
        {"Kova", 5000, false, Texts{"Kova"}},
    };
    for (const auto& c : cases) {
        m_window.WaitForClose();
        CTimedNotice notice(m_window, m_loop);
        notice.m_bCountdown = c.countdown;

        EXPECT_EQ(Show(notice, c.caption, c.limitMs), 0) << c.caption;

        const FakeNoticeWindow::Notice shown = m_window.Notices().back();
        Texts expected = c.titles;
        if (c.limitMs == 2500) {
            expected.insert(expected.begin(), expected.front());
        }
        EXPECT_EQ(shown.m_titles, expected) << c.caption;
        EXPECT_EQ(shown.m_strCaption, c.caption);
        EXPECT_TRUE(shown.m_bTimed);
        EXPECT_TRUE(shown.m_bClosedByHandle);
        EXPECT_FALSE(m_loop.IsTimerRunning(&notice, CTimedNotice::kCountdownTimer));
    }
    EXPECT_EQ(m_window.LateCalls(), 0);
}

TEST_F(TimedNoticeTest, TheCountdownTicksOncePerSecond) {
    m_window.WhileOpen([this] {
        EXPECT_EQ(m_loop.TimerPeriod(m_shown[0], CTimedNotice::kCountdownTimer), 1000u);
        m_loop.FireTimer(m_shown[0], CTimedNotice::kCountdownTimer);
    });
    m_window.WaitForClose();
    CTimedNotice notice(m_window, m_loop);
    EXPECT_EQ(Show(notice, "Kova", 2000), 0);
}

TEST_F(TimedNoticeTest, ClosedByTheAgentMidwayReturnsTheAnswerAndStopsTheCountdown) {
    m_window.AnswerAfterTitleChanges(3, AnswerOk);
    CTimedNotice notice(m_window, m_loop);

    EXPECT_EQ(Show(notice, "Kova", 10000), AnswerOk);

    const FakeNoticeWindow::Notice shown = m_window.Notices().back();
    EXPECT_EQ(shown.m_titles, Countdown("Kova", 10, 7));
    EXPECT_FALSE(shown.m_bClosedByHandle);
    EXPECT_FALSE(m_loop.IsTimerRunning(&notice, CTimedNotice::kCountdownTimer));
    EXPECT_EQ(m_window.LateCalls(), 0);
}

TEST_F(TimedNoticeTest, ABoxThatAnswersAtOnceWithoutItsHandleStartsNoCountdown) {
    // A front end without a screen answers a timed notice at once; one that shows nothing
    // never hands out a handle.
    for (const int answer : {0, static_cast<int>(AnswerOk)}) {
        m_window.AnswerAtOnce(answer);
        CTimedNotice notice(m_window, m_loop);
        EXPECT_EQ(Show(notice, "Kova", 10000), answer);
        EXPECT_FALSE(m_loop.IsTimerRunning(&notice, CTimedNotice::kCountdownTimer));
    }
}

TEST_F(TimedNoticeTest, ABoxThatThrowsIsLoggedAndLeavesNothingRunning) {
    m_window.ThrowWhenUp("no display");
    CTimedNotice notice(m_window, m_loop);

    EXPECT_EQ(Show(notice, "Kova", 10000), -1);

    EXPECT_FALSE(m_loop.IsTimerRunning(&notice, CTimedNotice::kCountdownTimer));
    EXPECT_EQ(m_window.LateCalls(), 0);
    EXPECT_NE(test::ReadFile(GetLogFilePath()).find("CTimedNotice::ShowTimed unhandled exception"),
              std::string::npos);

    // The same notice shows again as if nothing had happened.
    m_window.WaitForClose();
    EXPECT_EQ(Show(notice, "Kova", 1000), 0);
    EXPECT_EQ(m_window.Notices().back().m_titles, Countdown("Kova", 1, 1));
}

TEST_F(TimedNoticeTest, TheTitleHoldsAtMost79Characters) {
    const std::string c70(70, 'c');
    const std::string c78(78, 'c');
    const struct {
        std::string caption;
        bool countdown;
        Texts titles;
    } cases[] = {
        // Room for ", time remaining: 2" only in part: cut at 79, and the tick replaces what
        // follows the last blank.
        {c70, true, Texts{c70 + ", time re", c70 + ", time 1"}},
        {std::string(100, 'x'), false, Texts{std::string(79, 'x')}},
        // A character of two bytes that would be cut in half is left out whole.
        {c78 + "\xC3\xA9", false, Texts{c78}},
    };
    for (const auto& c : cases) {
        m_window.WaitForClose();
        CTimedNotice notice(m_window, m_loop);
        notice.m_bCountdown = c.countdown;
        EXPECT_EQ(Show(notice, c.caption, 2000), 0);
        const FakeNoticeWindow::Notice shown = m_window.Notices().back();
        EXPECT_EQ(shown.m_titles, c.titles) << c.caption;
        EXPECT_EQ(shown.m_strCaption, c.caption);
    }
}

TEST_F(TimedNoticeTest, ALimitOfZeroIsAnOrdinaryBoxWithoutCountdown) {
    m_window.AnswerAtOnce(AnswerOk);
    CTimedNotice notice(m_window, m_loop);

    EXPECT_EQ(Show(notice, "Kova", 0), AnswerOk);

    const FakeNoticeWindow::Notice shown = m_window.Notices().back();
    EXPECT_FALSE(shown.m_bTimed);
    EXPECT_EQ(shown.m_titles, Texts{"Kova"});
}

TEST_F(TimedNoticeTest, ShownAgainStartsAFreshCountdown) {
    m_window.WaitForClose();
    CTimedNotice notice(m_window, m_loop);
    EXPECT_EQ(Show(notice, "Kova", 2000), 0);
    m_window.AnswerAtOnce(AnswerOk);
    EXPECT_EQ(Show(notice, "Kova", 2000), AnswerOk);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].m_titles, Texts{"Kova, time remaining: 2"});
}

}  // namespace
}  // namespace kova
