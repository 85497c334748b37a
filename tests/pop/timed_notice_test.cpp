// CTimedNotice over the fake notice window: the countdown titles, closing by the watcher and
// by the agent, the ordinary box without a watcher.
#include "pop/timed_notice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "support/fake_ui.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::FakeNoticeWindow;
using namespace std::chrono_literals;

// Short enough to run ten ticks quickly, long enough that a busy machine wakes within a tick.
constexpr std::chrono::milliseconds kShortTick(60);

class TimedNoticeTest : public ::testing::Test {
  protected:
    test::TempEnvironment m_env;  // the watcher logs its failures
    FakeNoticeWindow m_window;
};

void Fill(CTimedNotice& notice, const std::string& caption, std::uint32_t limitMs) {
    notice.m_strCaption = caption;
    notice.m_strText = "Could not find the form";
    notice.m_nTimeLimit = limitMs;
}

TEST_F(TimedNoticeTest, LeftAloneCountsDownFromTenAndIsClosedByTheWatcher) {
    m_window.WaitForClose();
    CTimedNotice notice(m_window, kShortTick);
    Fill(notice, "Kova", 10000);

    EXPECT_EQ(notice.ShowTimed(), 0);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 1u);
    std::vector<std::string> expected;
    for (int seconds = 10; seconds >= 1; --seconds) {
        expected.push_back("Kova, time remaining: " + std::to_string(seconds));
    }
    EXPECT_EQ(notices[0].m_titles, expected);
    EXPECT_EQ(notices[0].m_strCaption, "Kova");
    EXPECT_EQ(notices[0].m_strText, "Could not find the form");
    EXPECT_TRUE(notices[0].m_bTimed);
    EXPECT_TRUE(notices[0].m_bClosedByHandle);
    EXPECT_EQ(m_window.LateCalls(), 0);
}

TEST_F(TimedNoticeTest, LimitsThatAreNoWholeSecondsRoundTheRemainingSecondsUp) {
    m_window.WaitForClose();
    CTimedNotice notice(m_window, kShortTick);
    Fill(notice, "Login Error", 2500);

    EXPECT_EQ(notice.ShowTimed(), 0);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 1u);
    // 2500 ms: "2" at first (integer division), 1500 left after a second, 500 after two; the
    // check at three seconds closes it.
    EXPECT_EQ(notices[0].m_titles, (std::vector<std::string>{"Login Error, time remaining: 2",
                                                             "Login Error, time remaining: 2",
                                                             "Login Error, time remaining: 1"}));
    EXPECT_TRUE(notices[0].m_bClosedByHandle);
}

TEST_F(TimedNoticeTest, WithoutCountdownTheTitleIsTheCaptionAndStays) {
    m_window.WaitForClose();
    CTimedNotice notice(m_window, kShortTick);
    Fill(notice, "Kova", 3000);
    notice.m_bCountdown = false;

    EXPECT_EQ(notice.ShowTimed(), 0);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_titles, std::vector<std::string>{"Kova"});
    EXPECT_TRUE(notices[0].m_bClosedByHandle);
}

TEST_F(TimedNoticeTest, ClosedByTheAgentReturnsTheAnswerAndEndsTheWatcherAtOnce) {
    // A tick of an hour: only the box closing can wake the watcher in time.
    m_window.AnswerAtOnce(AnswerOk);
    CTimedNotice notice(m_window, std::chrono::hours(1));
    Fill(notice, "Kova", 10000);

    std::future<int> shown = std::async(std::launch::async, [&] { return notice.ShowTimed(); });
    ASSERT_EQ(shown.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(shown.get(), AnswerOk);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_titles, std::vector<std::string>{"Kova, time remaining: 10"});
    EXPECT_FALSE(notices[0].m_bClosedByHandle);
}

TEST_F(TimedNoticeTest, ClosedByTheAgentMidwayKeepsTheTitlesShownSoFar) {
    m_window.AnswerAfterTitleChanges(3, AnswerOk);
    CTimedNotice notice(m_window, kShortTick);
    Fill(notice, "Kova", 10000);

    EXPECT_EQ(notice.ShowTimed(), AnswerOk);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_titles,
              (std::vector<std::string>{"Kova, time remaining: 10", "Kova, time remaining: 9",
                                        "Kova, time remaining: 8", "Kova, time remaining: 7"}));
    EXPECT_FALSE(notices[0].m_bClosedByHandle);
    EXPECT_EQ(m_window.LateCalls(), 0);
}

TEST_F(TimedNoticeTest, ALimitOfZeroIsAnOrdinaryBoxWithoutWatcher) {
    m_window.AnswerAtOnce(AnswerOk);
    CTimedNotice notice(m_window, kShortTick);
    Fill(notice, "Kova", 0);

    EXPECT_EQ(notice.ShowTimed(), AnswerOk);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].m_bTimed);
    EXPECT_EQ(notices[0].m_titles, std::vector<std::string>{"Kova"});
}

TEST_F(TimedNoticeTest, ABoxThatAnswersZeroStillEndsItsWatcher) {
    // A front end without a screen answers a timed notice at once with 0 and never hands out
    // its handle: the watcher must not wait for a result other than 0.
    m_window.AnswerAtOnce(0);
    CTimedNotice notice(m_window, std::chrono::hours(1));
    Fill(notice, "Kova", 10000);

    std::future<int> shown = std::async(std::launch::async, [&] { return notice.ShowTimed(); });
    ASSERT_EQ(shown.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(shown.get(), 0);
}

TEST_F(TimedNoticeTest, ShownAgainStartsAFreshCountdown) {
    m_window.WaitForClose();
    CTimedNotice notice(m_window, kShortTick);
    Fill(notice, "Kova", 2000);

    EXPECT_EQ(notice.ShowTimed(), 0);
    m_window.AnswerAtOnce(AnswerOk);
    EXPECT_EQ(notice.ShowTimed(), AnswerOk);

    const std::vector<FakeNoticeWindow::Notice> notices = m_window.Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].m_titles, std::vector<std::string>{"Kova, time remaining: 2"});
}

}  // namespace
}  // namespace kova
