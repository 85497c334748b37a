// What every main loop promises: task order across threads, Quit and its exit code, posts from
// tasks, timers killed or restarted in flight, tasks and timers running inside a modal call, and
// the responsive wait, inside which none of them runs.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ports/main_loop.h"

namespace kova::contract {

// An adapter joins with a default-constructible harness H that owns one loop:
//   IMainLoop& Loop();
//   // Lets time pass on the calling (main) thread, running due timers and the tasks they post,
//   // until done() holds; false when it did not within a generous bound.
//   bool LetTimersRunUntil(const std::function<bool()>& done);
//   // What a modal box or dialog does to the loop, called from inside a task on the main
//   // thread: runs tasks and timers until until() holds, then returns; false when it did not
//   // within a generous bound.
//   bool RunModal(const std::function<bool()>& until);
template <class H>
class MainLoopContract : public ::testing::Test {
  protected:
    IMainLoop& Loop() { return m_harness.Loop(); }
    H m_harness;
};

TYPED_TEST_SUITE_P(MainLoopContract);

TYPED_TEST_P(MainLoopContract, KeepsEveryPostersOrderAndLosesNoTask) {
    constexpr int kThreads = 4;
    constexpr int kTasksEach = 10000;
    // Touched only by tasks, so only by the thread in Run.
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;

    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([this, thread, &seen, &total] {
            for (int sequence = 0; sequence < kTasksEach; ++sequence) {
                this->Loop().Post([this, thread, sequence, &seen, &total] {
                    seen[thread].push_back(sequence);
                    if (++total == kThreads * kTasksEach) {
                        this->Loop().Quit(0);
                    }
                });
            }
        });
    }
    EXPECT_EQ(this->Loop().Run(), 0);
    for (std::thread& poster : posters) {
        poster.join();
    }

    std::vector<int> expected(kTasksEach);
    for (int sequence = 0; sequence < kTasksEach; ++sequence) {
        expected[sequence] = sequence;
    }
    for (int thread = 0; thread < kThreads; ++thread) {
        EXPECT_EQ(seen[thread], expected) << "thread " << thread;
    }
}

TYPED_TEST_P(MainLoopContract, RunReturnsTheExitCodeOfQuit) {
    for (const int code : {0, 1, -1, 42}) {
        this->Loop().Post([this, code] { this->Loop().Quit(code); });
        EXPECT_EQ(this->Loop().Run(), code);
    }
    // A Quit before Run is kept for it.
    this->Loop().Quit(9);
    EXPECT_EQ(this->Loop().Run(), 9);
}

TYPED_TEST_P(MainLoopContract, TasksBehindTheQuittingTaskWaitForTheNextRun) {
    bool later = false;
    this->Loop().Post([this] { this->Loop().Quit(3); });
    this->Loop().Post([&later] { later = true; });
    EXPECT_EQ(this->Loop().Run(), 3);
    EXPECT_FALSE(later);

    this->Loop().Post([this] { this->Loop().Quit(4); });
    EXPECT_EQ(this->Loop().Run(), 4);
    EXPECT_TRUE(later);
}

TYPED_TEST_P(MainLoopContract, TaskPostedFromATaskRunsAfterThoseAlreadyQueued) {
    std::string order;
    this->Loop().Post([this, &order] {
        order += "A";
        this->Loop().Post([this, &order] {
            order += "C";
            this->Loop().Quit(7);
        });
    });
    this->Loop().Post([&order] { order += "B"; });
    EXPECT_EQ(this->Loop().Run(), 7);
    EXPECT_EQ(order, "ABC");
}

TYPED_TEST_P(MainLoopContract, DestroyingTheLoopDiscardsQueuedTasksUnrun) {
    auto token = std::make_shared<int>(0);
    {
        TypeParam other;
        other.Loop().Post([token] { ++*token; });
        other.Loop().StartTimer(this, 1, 1, [token] { ++*token; });
    }
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 0);
}

TYPED_TEST_P(MainLoopContract, TimerKilledInItsOwnCallbackIsNotCalledAgain) {
    int selfKilling = 0;
    int witness = 0;
    this->Loop().StartTimer(&selfKilling, 1, 1, [this, &selfKilling] {
        ++selfKilling;
        this->Loop().KillTimer(&selfKilling, 1);
    });
    this->Loop().StartTimer(&witness, 1, 1, [&witness] { ++witness; });

    EXPECT_TRUE(this->m_harness.LetTimersRunUntil([&witness] { return witness >= 5; }));
    EXPECT_EQ(selfKilling, 1);
    this->Loop().KillTimer(&witness, 1);
}

TYPED_TEST_P(MainLoopContract, TimersAreNamedByOwnerAndIdAndKilledFromATask) {
    const int a = 0;
    const int b = 0;
    int a1 = 0, a2 = 0, b1 = 0;
    int a1AtKill = -1, a2AtKill = 0, b1AtKill = 0;
    this->Loop().StartTimer(&a, 1, 1, [&] {
        if (++a1 == 3) {
            this->Loop().Post([&] {
                this->Loop().KillTimer(&a, 1);
                this->Loop().KillTimer(&b, 2);  // not running: nothing happens
                a1AtKill = a1;
                a2AtKill = a2;
                b1AtKill = b1;
            });
        }
    });
    this->Loop().StartTimer(&a, 2, 1, [&a2] { ++a2; });
    this->Loop().StartTimer(&b, 1, 1, [&b1] { ++b1; });

    EXPECT_TRUE(this->m_harness.LetTimersRunUntil(
        [&] { return a1AtKill >= 0 && a2 >= a2AtKill + 5 && b1 >= b1AtKill + 5; }));
    EXPECT_EQ(a1, a1AtKill);
    this->Loop().KillTimer(&a, 2);
    this->Loop().KillTimer(&b, 1);
}

TYPED_TEST_P(MainLoopContract, StartingARunningTimerRestartsItWithTheNewPeriodAndCallback) {
    int before = 0;
    int after = 0;
    // Would not fire within the test's bound; only the restart's period lets it run.
    this->Loop().StartTimer(this, 152, 600000, [&before] { ++before; });
    this->Loop().StartTimer(this, 152, 1, [&after] { ++after; });

    EXPECT_TRUE(this->m_harness.LetTimersRunUntil([&after] { return after >= 3; }));
    EXPECT_EQ(before, 0);
    this->Loop().KillTimer(this, 152);
}

TYPED_TEST_P(MainLoopContract, TimerRestartedInItsOwnCallbackRunsTheNewCallback) {
    int first = 0;
    int second = 0;
    this->Loop().StartTimer(this, 123, 1, [this, &first, &second] {
        this->Loop().StartTimer(this, 123, 2, [&second] { ++second; });
        ++first;  // the replaced callback still runs to its end
    });

    EXPECT_TRUE(this->m_harness.LetTimersRunUntil([&second] { return second >= 3; }));
    EXPECT_EQ(first, 1);
    this->Loop().KillTimer(this, 123);
}

TYPED_TEST_P(MainLoopContract, TasksAndTimersRunInsideAModalCall) {
    std::string order;  // touched on the main thread only
    int ticks = 0;
    bool modalEnded = false;
    std::thread poster;
    this->Loop().Post([&] {
        // The task opens a box: what it posts, what was queued behind it, what another thread
        // posts and its timer all run before the box closes.
        this->Loop().Post([&order] { order += "t"; });
        this->Loop().StartTimer(&order, 1, 1, [&ticks] { ++ticks; });
        poster = std::thread([&] { this->Loop().Post([&order] { order += "x"; }); });
        modalEnded = this->m_harness.RunModal([&] {
            return order.find('x') != std::string::npos && order.find('t') != std::string::npos &&
                   ticks >= 3;
        });
        this->Loop().KillTimer(&order, 1);
        order += "|";
        this->Loop().Quit(0);
    });
    this->Loop().Post([&order] { order += "q"; });

    EXPECT_EQ(this->Loop().Run(), 0);
    poster.join();
    EXPECT_TRUE(modalEnded);
    EXPECT_EQ(order.substr(0, 2), "qt") << "queued tasks keep their order inside the box";
    EXPECT_EQ(order.back(), '|') << "nothing is left for after the box: " << order;
    EXPECT_GE(ticks, 3);
}

TYPED_TEST_P(MainLoopContract, ATimerKilledInsideAModalCallStaysDead) {
    int ticks = 0;
    int ticksAtKill = -1;
    int witness = 0;
    bool modalEnded = false;
    this->Loop().Post([&] {
        this->Loop().StartTimer(&ticks, 7, 1, [&] {
            if (++ticks == 2) {
                this->Loop().KillTimer(&ticks, 7);
                ticksAtKill = ticks;
            }
        });
        this->Loop().StartTimer(&witness, 7, 1, [&witness] { ++witness; });
        modalEnded = this->m_harness.RunModal([&] { return ticksAtKill >= 0 && witness >= 5; });
        this->Loop().KillTimer(&witness, 7);
        this->Loop().Quit(0);
    });
    EXPECT_EQ(this->Loop().Run(), 0);
    EXPECT_TRUE(modalEnded);
    EXPECT_EQ(ticks, ticksAtKill);
}

// Longer than any bound a test waits for: a wait that is not ended by its condition shows.
constexpr std::uint32_t kLongWaitMs = 60000;

TYPED_TEST_P(MainLoopContract, ResponsiveWaitEndsAtOnceOnAConditionThatHoldsOrIsWoken) {
    using Clock = std::chrono::steady_clock;
    bool already = false;
    bool woken = false;
    Clock::duration wokenAfter{};
    std::atomic<int> checks{0};
    std::atomic<bool> done{false};
    std::thread waker;
    this->Loop().Post([&] {
        already = this->Loop().WaitResponsive([] { return true; }, kLongWaitMs);
        // The other thread makes the condition true once the wait has looked at it, and wakes
        // it: the wake is not lost between a check and the sleep.
        waker = std::thread([&] {
            while (checks.load() == 0) {
                std::this_thread::yield();
            }
            done = true;
            this->Loop().WakeWait();
        });
        const Clock::time_point start = Clock::now();
        woken = this->Loop().WaitResponsive(
            [&] {
                ++checks;
                return done.load();
            },
            kLongWaitMs);
        wokenAfter = Clock::now() - start;
        this->Loop().Quit(0);
    });
    EXPECT_EQ(this->Loop().Run(), 0);
    waker.join();
    EXPECT_TRUE(already);
    EXPECT_TRUE(woken);
    EXPECT_LT(wokenAfter, std::chrono::milliseconds(kLongWaitMs / 2));
}

TYPED_TEST_P(MainLoopContract, ResponsiveWaitReturnsFalseAtItsTimeOut) {
    using Clock = std::chrono::steady_clock;
    constexpr std::uint32_t kTimeoutMs = 50;
    bool reached = true;
    bool wakesAreHarmless = true;
    Clock::duration waited{};
    this->Loop().Post([&] {
        // A wake with the condition still false is only another look at it.
        std::thread waker([this] { this->Loop().WakeWait(); });
        const Clock::time_point start = Clock::now();
        reached = this->Loop().WaitResponsive([] { return false; }, kTimeoutMs);
        waited = Clock::now() - start;
        waker.join();
        wakesAreHarmless = !this->Loop().WaitResponsive([] { return false; }, 1);
        this->Loop().Quit(0);
    });
    EXPECT_EQ(this->Loop().Run(), 0);
    EXPECT_FALSE(reached);
    EXPECT_TRUE(wakesAreHarmless);
    EXPECT_GE(waited, std::chrono::milliseconds(kTimeoutMs));
}

TYPED_TEST_P(MainLoopContract, TasksAndTimersOfAResponsiveWaitRunAfterItInOrderTimersOnce) {
    std::string order;  // main thread only
    int ticks = 0;
    bool waiting = false;
    bool ranInside = false;
    std::atomic<bool> looked{false};
    std::thread poster;
    const int owner = 0;
    IMainLoop::Task onTick = [&] {
        ranInside |= waiting;
        ++ticks;
        // Far off now: a second firing would be one for the wait's time again.
        this->Loop().StartTimer(&owner, 1, 600000, onTick);
    };
    this->Loop().Post([&] {
        this->Loop().StartTimer(&owner, 1, 1, onTick);
        this->Loop().Post([&] {
            ranInside |= waiting;
            order += "a";
        });
        poster = std::thread([&] {
            while (!looked.load()) {
                std::this_thread::yield();
            }
            this->Loop().Post([&] {
                ranInside |= waiting;
                order += "b";
            });
            this->Loop().Post([&] {
                ranInside |= waiting;
                order += "c";
            });
            this->Loop().WakeWait();
        });
        waiting = true;
        // Long enough for the timer to come due many times over.
        this->Loop().WaitResponsive(
            [&] {
                looked = true;
                return false;
            },
            200);
        waiting = false;
        poster.join();
        this->Loop().Quit(0);
    });
    EXPECT_EQ(this->Loop().Run(), 0);
    EXPECT_EQ(order, "") << "tasks behind the waiting one wait for the next Run";
    EXPECT_TRUE(this->m_harness.LetTimersRunUntil([&] { return order.size() == 3 && ticks >= 1; }));
    EXPECT_FALSE(ranInside);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(ticks, 1);
    this->Loop().KillTimer(&owner, 1);
}

REGISTER_TYPED_TEST_SUITE_P(
    MainLoopContract, KeepsEveryPostersOrderAndLosesNoTask, RunReturnsTheExitCodeOfQuit,
    TasksBehindTheQuittingTaskWaitForTheNextRun, TaskPostedFromATaskRunsAfterThoseAlreadyQueued,
    DestroyingTheLoopDiscardsQueuedTasksUnrun, TimerKilledInItsOwnCallbackIsNotCalledAgain,
    TimersAreNamedByOwnerAndIdAndKilledFromATask,
    StartingARunningTimerRestartsItWithTheNewPeriodAndCallback,
    TimerRestartedInItsOwnCallbackRunsTheNewCallback, TasksAndTimersRunInsideAModalCall,
    ATimerKilledInsideAModalCallStaysDead, ResponsiveWaitEndsAtOnceOnAConditionThatHoldsOrIsWoken,
    ResponsiveWaitReturnsFalseAtItsTimeOut,
    TasksAndTimersOfAResponsiveWaitRunAfterItInOrderTimersOnce);

}  // namespace kova::contract
