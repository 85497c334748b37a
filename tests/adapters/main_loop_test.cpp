// What every main loop does, run against the headless loop and the fake: task order across
// threads, Quit and its exit code, posts from tasks, and timers killed or restarted in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapters/headless/headless_main_loop.h"
#include "support/fake_main_loop.h"

namespace kova {
namespace {

using test::FakeMainLoop;

// Runs the same test bodies against the headless loop and the fake, so both must keep one
// contract. A test queues tasks or starts timers on the fixture's loop, then either calls Run
// until some task calls Quit, or calls RunTimersUntil until its condition holds. Clockwork hides
// how time passes: real time for the headless loop, direct firing for the fake. Timers are
// identified by owner address and id together, so tests use "this" or the address of a local as
// owner.
struct TimerName {
    const void* owner;
    int id;
};

// Lets time pass for the timers a test started: the headless loop runs them by the clock, the
// fake fires each in turn and then runs what they posted.
template <class Loop>
struct Clockwork;

template <>
struct Clockwork<CHeadlessMainLoop> {
    // The timer list goes unused because the clock decides what fires. The ten seconds only bound
    // a failing test; a passing one returns as soon as the condition holds.
    static bool RunTimersUntil(CHeadlessMainLoop& loop, const std::vector<TimerName>&,
                               const std::function<bool()>& done) {
        return loop.RunUntil(done, std::chrono::seconds(10));
    }
};

template <>
struct Clockwork<FakeMainLoop> {
    static bool RunTimersUntil(FakeMainLoop& loop, const std::vector<TimerName>& timers,
                               const std::function<bool()>& done) {
        // The condition is checked before each round, so nothing fires once it holds, and the
        // limit of 1000 rounds keeps a failing test from looping forever.
        for (int round = 0; round < 1000 && !done(); ++round) {
            for (const TimerName& timer : timers) {
                // The list is not shortened when a test kills a timer, so firing a killed one must
                // call nothing; the tests for killed timers depend on that.
                loop.FireTimer(timer.owner, timer.id);
            }
            // Tasks posted by callbacks run after all listed timers have fired once, so a kill
            // sent through a task takes effect from the next round.
            loop.RunPending();
        }
        // Asked again because the last permitted round may have met the condition.
        return done();
    }
};

template <class Loop>
class MainLoopTest : public ::testing::Test {
  protected:
    bool RunTimersUntil(const std::vector<TimerName>& timers, const std::function<bool()>& done) {
        return Clockwork<Loop>::RunTimersUntil(m_loop, timers, done);
    }

    // GoogleTest builds a new fixture per test, so no task or timer carries over. The loop
    // outlives the locals of the test body, which is why tests kill timers whose callbacks refer
    // to those locals.
    Loop m_loop;
};

struct LoopNames {
    // The index is ignored; the loop type alone picks the name shown in the test's output.
    template <class Loop>
    static std::string GetName(int) {
        return std::is_same_v<Loop, CHeadlessMainLoop> ? "Headless" : "Fake";
    }
};

using Loops = ::testing::Types<CHeadlessMainLoop, FakeMainLoop>;
TYPED_TEST_SUITE(MainLoopTest, Loops, LoopNames);

TYPED_TEST(MainLoopTest, KeepsEveryPostersOrderAndLosesNoTask) {
    constexpr int kThreads = 4;
    constexpr int kTasksEach = 10000;
    // Touched only by tasks, so only by the thread in Run.
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;

    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        // The thread number is captured by value because the loop variable changes while the
        // threads are running.
        posters.emplace_back([this, thread, &seen, &total] {
            for (int sequence = 0; sequence < kTasksEach; ++sequence) {
                this->m_loop.Post([this, thread, sequence, &seen, &total] {
                    seen[thread].push_back(sequence);
                    // The last of the 40000 tasks ends Run, whichever thread posted it. A lost
                    // task would leave the total short and Run would not return.
                    if (++total == kThreads * kTasksEach) {
                        this->m_loop.Quit(0);
                    }
                });
            }
        });
    }
    // Run starts while the threads may still be posting, so posting and running overlap. The
    // threads are joined only afterwards.
    EXPECT_EQ(this->m_loop.Run(), 0);
    for (std::thread& poster : posters) {
        poster.join();
    }

    std::vector<int> expected(kTasksEach);
    for (int sequence = 0; sequence < kTasksEach; ++sequence) {
        expected[sequence] = sequence;
    }
    // Each poster's own numbers must arrive as 0 to 9999 in order; how the four posters interleave
    // is left open.
    for (int thread = 0; thread < kThreads; ++thread) {
        EXPECT_EQ(seen[thread], expected) << "thread " << thread;
    }
}

TYPED_TEST(MainLoopTest, RunReturnsTheExitCodeOfQuit) {
    // The same loop is run again for each code, so an earlier exit code must not linger.
    for (const int code : {0, 1, -1, 42}) {
        this->m_loop.Post([this, code] { this->m_loop.Quit(code); });
        EXPECT_EQ(this->m_loop.Run(), code);
    }
    // A Quit before Run is kept for it.
    this->m_loop.Quit(9);
    EXPECT_EQ(this->m_loop.Run(), 9);
}

TYPED_TEST(MainLoopTest, TasksBehindTheQuittingTaskWaitForTheNextRun) {
    bool later = false;
    this->m_loop.Post([this] { this->m_loop.Quit(3); });
    this->m_loop.Post([&later] { later = true; });
    EXPECT_EQ(this->m_loop.Run(), 3);
    // The second task was queued before Run began, so this shows that Run stops right after the
    // task that quits instead of emptying the queue.
    EXPECT_FALSE(later);

    // The leftover task is ahead of this one in the queue, so it runs first and "later" is set
    // before Quit(4) ends the run.
    this->m_loop.Post([this] { this->m_loop.Quit(4); });
    EXPECT_EQ(this->m_loop.Run(), 4);
    EXPECT_TRUE(later);
}

TYPED_TEST(MainLoopTest, TaskPostedFromATaskRunsAfterThoseAlreadyQueued) {
    std::string order;
    this->m_loop.Post([this, &order] {
        order += "A";
        // Queued behind B, which is posted before Run starts, hence "ABC". Running the inner task
        // at once would give "ACB".
        this->m_loop.Post([this, &order] {
            order += "C";
            this->m_loop.Quit(7);
        });
    });
    this->m_loop.Post([&order] { order += "B"; });
    EXPECT_EQ(this->m_loop.Run(), 7);
    EXPECT_EQ(order, "ABC");
}

TYPED_TEST(MainLoopTest, DestroyingTheLoopDiscardsQueuedTasksUnrun) {
    auto token = std::make_shared<int>(0);
    {
        // A local loop instead of the fixture's, so that it is destroyed at the end of this block.
        TypeParam loop;
        loop.Post([token] { ++*token; });
        loop.StartTimer(this, 1, 1, [token] { ++*token; });
    }
    // A count of 1 means that the copies held by the queued task and by the timer were both
    // released, and the value 0 that neither callback ran.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 0);
}

TYPED_TEST(MainLoopTest, TimerKilledInItsOwnCallbackIsNotCalledAgain) {
    int selfKilling = 0;
    int witness = 0;
    this->m_loop.StartTimer(&selfKilling, 1, 1, [this, &selfKilling] {
        ++selfKilling;
        this->m_loop.KillTimer(&selfKilling, 1);
    });
    // The witness proves that time went on: by its fifth call the killed timer would have had its
    // chance to fire again.
    this->m_loop.StartTimer(&witness, 1, 1, [&witness] { ++witness; });

    EXPECT_TRUE(this->RunTimersUntil({{&selfKilling, 1}, {&witness, 1}},
                                     [&witness] { return witness >= 5; }));
    EXPECT_EQ(selfKilling, 1);
    // The callback refers to a local that ends before the loop does.
    this->m_loop.KillTimer(&witness, 1);
}

TYPED_TEST(MainLoopTest, TimersAreNamedByOwnerAndIdAndKilledFromATask) {
    // Only the addresses matter: the two owners share id 1, and owner a also has id 2, so a kill
    // must match on both parts.
    const int a = 0;
    const int b = 0;
    int a1 = 0, a2 = 0, b1 = 0;
    // The -1 marks that the kill has not happened yet; the wait below tests for it.
    int a1AtKill = -1, a2AtKill = 0, b1AtKill = 0;
    this->m_loop.StartTimer(&a, 1, 1, [&] {
        // Equality, not "at least", so the kill is posted once even if the timer fires again
        // before the task runs.
        if (++a1 == 3) {
            this->m_loop.Post([&] {
                this->m_loop.KillTimer(&a, 1);
                this->m_loop.KillTimer(&b, 2);  // not running: nothing happens
                a1AtKill = a1;
                a2AtKill = a2;
                b1AtKill = b1;
            });
        }
    });
    this->m_loop.StartTimer(&a, 2, 1, [&a2] { ++a2; });
    this->m_loop.StartTimer(&b, 1, 1, [&b1] { ++b1; });

    // Five more calls of both other timers must follow the kill. With the fake all three counters
    // stand at 3 when the task runs, and the wait ends with a2 and b1 at 8 and a1 still 3.
    EXPECT_TRUE(this->RunTimersUntil({{&a, 1}, {&a, 2}, {&b, 1}}, [&] {
        return a1AtKill >= 0 && a2 >= a2AtKill + 5 && b1 >= b1AtKill + 5;
    }));
    EXPECT_EQ(a1, a1AtKill);
    this->m_loop.KillTimer(&a, 2);
    this->m_loop.KillTimer(&b, 1);
}

TYPED_TEST(MainLoopTest, StartingARunningTimerRestartsItWithTheNewPeriodAndCallback) {
    int before = 0;
    int after = 0;
    // Would not fire within the test's bound; only the restart's period lets it run.
    this->m_loop.StartTimer(this, 152, 600000, [&before] { ++before; });
    this->m_loop.StartTimer(this, 152, 1, [&after] { ++after; });

    EXPECT_TRUE(this->RunTimersUntil({{this, 152}}, [&after] { return after >= 3; }));
    // The restart replaces the old callback rather than adding a second timer under the same name.
    EXPECT_EQ(before, 0);
    this->m_loop.KillTimer(this, 152);
}

TYPED_TEST(MainLoopTest, TimerRestartedInItsOwnCallbackRunsTheNewCallback) {
    int first = 0;
    int second = 0;
    this->m_loop.StartTimer(this, 123, 1, [this, &first, &second] {
        // This replaces the callback that is now running, so the loop must keep the old one and
        // its captures alive until it returns; the next line still uses them.
        this->m_loop.StartTimer(this, 123, 2, [&second] { ++second; });
        ++first;  // the replaced callback still runs to its end
    });

    EXPECT_TRUE(this->RunTimersUntil({{this, 123}}, [&second] { return second >= 3; }));
    EXPECT_EQ(first, 1);
    this->m_loop.KillTimer(this, 123);
}

}  // namespace
}  // namespace kova
