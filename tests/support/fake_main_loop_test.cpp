// FakeMainLoop's own controls: timers that fire only when told and report how they were
// started, and RunPending.
#include "support/fake_main_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace kova::test {
namespace {

// Quit is posted before Run, so Run finds the task that ends it and returns on this thread; calls
// still at 0 shows that running the loop fires no timer.
TEST(FakeMainLoopTest, TimersFireOnlyWhenFiredAndReportTheirPeriod) {
    FakeMainLoop loop;
    int calls = 0;
    loop.StartTimer(this, 152, 120000, [&calls] { ++calls; });
    loop.Post([&loop] { loop.Quit(0); });
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(loop.IsTimerRunning(this, 152));
    // A timer is found by owner and id together: the same owner with 153 and another owner with
    // 152 both miss.
    EXPECT_FALSE(loop.IsTimerRunning(this, 153));
    EXPECT_FALSE(loop.IsTimerRunning(&calls, 152));
    EXPECT_EQ(loop.TimerPeriod(this, 152), 120000u);

    // Firing leaves the timer running, so a second FireTimer succeeds too and calls goes from 0 to
    // 2.
    EXPECT_TRUE(loop.FireTimer(this, 152));
    EXPECT_TRUE(loop.FireTimer(this, 152));
    EXPECT_EQ(calls, 2);

    // Starting the same owner and id again replaces period and callback: 2 + 10 gives 12, where
    // the old callback running as well would give 13.
    loop.StartTimer(this, 152, 1000, [&calls] { calls += 10; });
    EXPECT_EQ(loop.TimerPeriod(this, 152), 1000u);
    EXPECT_TRUE(loop.FireTimer(this, 152));
    EXPECT_EQ(calls, 12);

    loop.KillTimer(this, 152);
    EXPECT_FALSE(loop.IsTimerRunning(this, 152));
    EXPECT_EQ(loop.TimerPeriod(this, 152), std::nullopt);
    EXPECT_FALSE(loop.FireTimer(this, 152));
    EXPECT_EQ(calls, 12);
}

TEST(FakeMainLoopTest, RunPendingRunsWhatTasksPostAndCountsThem) {
    FakeMainLoop loop;
    std::string order;
    // Joining the thread before the next Post fixes the order, A ahead of B.
    std::thread poster([&] { loop.Post([&order] { order += "A"; }); });
    poster.join();
    loop.Post([&] {
        order += "B";
        loop.Post([&order] { order += "C"; });
    });
    // Only A and B are queued here; C is posted while B runs, so RunPending counts 3.
    EXPECT_EQ(loop.PendingCount(), 2u);
    EXPECT_EQ(loop.RunPending(), 3u);
    EXPECT_EQ(order, "ABC");
    EXPECT_EQ(loop.PendingCount(), 0u);
    EXPECT_EQ(loop.RunPending(), 0u);
}

TEST(FakeMainLoopTest, ATaskThatThrowsReachesTheTestAndLeavesTheRestQueued) {
    FakeMainLoop loop;
    bool ranAfter = false;
    loop.Post([] { throw std::runtime_error("task failed"); });
    loop.Post([&ranAfter] { ranAfter = true; });
    // The throwing task has already left the queue, so the next RunPending runs just the one
    // behind it.
    EXPECT_THROW(loop.RunPending(), std::runtime_error);
    EXPECT_FALSE(ranAfter);
    EXPECT_EQ(loop.RunPending(), 1u);
    EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace kova::test
