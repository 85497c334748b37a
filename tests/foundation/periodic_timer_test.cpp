// CPeriodicTimer and CMemberTimer: ticks on the one timer thread, never overlapping; starting,
// restarting and stopping from anywhere, also from inside a tick; failures in a tick.
#include "foundation/periodic_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "foundation/general_exception.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::WaitFor;

// Drives timers with periods of a few milliseconds on the real timer thread and judges them by
// counted ticks instead of by elapsed time. To show that a timer has gone quiet, a test notes its
// count, lets a probe timer tick several times and compares the count again. Tests that need a
// tick in a known state hold it inside OnTick with an action or a gate. State shared between ticks
// and the test thread is atomic or under a mutex, and outlives the timers that use it.
constexpr std::uint32_t kHour = 3600000;

// Counts its ticks and runs an optional action inside each.
class CCountingTimer : public CPeriodicTimer {
  public:
    using Action = std::function<void(CCountingTimer&)>;
    explicit CCountingTimer(Action action = {}) : m_action(std::move(action)) {}
    // Stopping here, in the derived destructor, lets a running tick finish while the override and
    // m_action still exist. In the base destructor it would come too late, as both are gone by
    // then.
    ~CCountingTimer() override { Stop(); }

    void OnTick() override {
        // Counted before the action runs, so an action sees the number of its own tick: Ticks() is
        // 1 inside the first one.
        ++m_nTicks;
        if (m_action) {
            m_action(*this);
        }
    }
    int Ticks() const { return m_nTicks.load(); }

  private:
    std::atomic<int> m_nTicks{0};
    Action m_action;
};

// Ticks run one at a time, earliest due first: while a probe of the same period ticks this
// often, a timer that is still scheduled would tick as well.
void LetTicksPass(std::uint32_t periodMs, int ticks) {
    CCountingTimer probe;
    // A failed assertion in this helper leaves only the helper. The calling test is marked as
    // failed but goes on.
    ASSERT_TRUE(probe.Start(periodMs));
    ASSERT_TRUE(WaitFor([&] { return probe.Ticks() >= ticks; }));
}

TEST(PeriodicTimerTest, TimersTickRepeatedlyOnOneThreadThatIsNotTheCaller) {
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::atomic<bool> allOnTimerThread{true};
    const auto record = [&](CCountingTimer&) {
        if (!IsTimerThread()) {
            allOnTimerThread = false;
        }
        // The set is no atomic type, so both the ticks and the final check take the lock.
        std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
    };
    CCountingTimer first(record);
    CCountingTimer second(record);
    ASSERT_TRUE(first.Start(2));
    ASSERT_TRUE(second.Start(3));
    EXPECT_TRUE(first.IsRunning());

    EXPECT_TRUE(WaitFor([&] { return first.Ticks() >= 5 && second.Ticks() >= 5; }));
    first.Stop();
    second.Stop();

    EXPECT_FALSE(IsTimerThread());
    EXPECT_TRUE(allOnTimerThread);
    std::lock_guard<std::mutex> guard(lock);
    // Both timers put their thread's id into the same set, so a size of 1 means that they share
    // one thread.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST(PeriodicTimerTest, TicksOfTwoTimersNeverOverlap) {
    std::atomic<bool> inTick{false};
    std::atomic<int> overlaps{0};
    const auto work = [&](CCountingTimer&) {
        // exchange hands back the old value: true means that another tick has set the flag and not
        // yet reached the reset at its end, which is an overlap.
        if (inTick.exchange(true)) {
            ++overlaps;
        }
        // Long enough for an overlap to show; spinning, as a yield can give the processor away
        // for a whole time slice on a loaded machine.
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < end) {
        }
        inTick = false;
    };
    CCountingTimer first(work);
    CCountingTimer second(work);
    ASSERT_TRUE(first.Start(1));
    ASSERT_TRUE(second.Start(1));

    EXPECT_TRUE(WaitFor([&] { return first.Ticks() >= 20 && second.Ticks() >= 20; }));
    first.Stop();
    second.Stop();
    EXPECT_EQ(overlaps.load(), 0);
}

TEST(PeriodicTimerTest, StopIsHarmlessWhenNotRunningAndEndsTheTicks) {
    CCountingTimer never;
    never.Stop();
    never.Stop();
    EXPECT_FALSE(never.IsRunning());

    CCountingTimer timer;
    ASSERT_TRUE(timer.Start(2));
    ASSERT_TRUE(WaitFor([&] { return timer.Ticks() >= 2; }));
    timer.Stop();
    // Read after Stop has returned, when no tick may be under way any more. The exact comparison
    // below depends on that.
    const int ticks = timer.Ticks();
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());

    LetTicksPass(2, 5);
    EXPECT_EQ(timer.Ticks(), ticks);
    EXPECT_EQ(never.Ticks(), 0);
}

TEST(PeriodicTimerTest, ZeroPeriodDoesNotRun) {
    CCountingTimer timer;
    EXPECT_FALSE(timer.Start(0));
    EXPECT_FALSE(timer.IsRunning());

    ASSERT_TRUE(timer.Start(2));
    ASSERT_TRUE(WaitFor([&] { return timer.Ticks() >= 1; }));
    EXPECT_FALSE(timer.Start(0));  // a running timer stops
    EXPECT_FALSE(timer.IsRunning());
    const int ticks = timer.Ticks();

    LetTicksPass(2, 5);
    EXPECT_EQ(timer.Ticks(), ticks);
}

TEST(PeriodicTimerTest, StartingAgainUsesTheNewPeriod) {
    for (const bool stopBetween : {true, false}) {
        SCOPED_TRACE(stopBetween ? "Start, Stop, Start" : "Start on a running timer");
        CCountingTimer timer;
        // With a period of an hour no tick falls due during the test, so a count of 0 also shows
        // that starting does not tick at once.
        ASSERT_TRUE(timer.Start(kHour));
        LetTicksPass(2, 5);
        EXPECT_EQ(timer.Ticks(), 0);

        if (stopBetween) {
            timer.Stop();
        }
        ASSERT_TRUE(timer.Start(2));
        EXPECT_TRUE(timer.IsRunning());
        EXPECT_TRUE(WaitFor([&] { return timer.Ticks() >= 3; }));

        // Back to the long period; a tick already under way may still finish.
        ASSERT_TRUE(timer.Start(kHour));
        // Ticks do not overlap, so once the probe has ticked, a tick that was under way at the
        // restart has ended. The count read next is final.
        LetTicksPass(2, 1);
        const int ticks = timer.Ticks();
        LetTicksPass(2, 5);
        EXPECT_EQ(timer.Ticks(), ticks);
        EXPECT_TRUE(timer.IsRunning());
    }
}

// What the blocking timer's first tick and the thread deleting it see of each other.
struct DeletionWatch {
    // The flags live outside the timer, as the test still reads them after the timer is deleted.
    std::atomic<int> ticks{0};
    std::atomic<bool> inTick{false};
    std::atomic<bool> destroying{false};
    std::atomic<bool> deleteReturned{false};
    std::atomic<bool> returnedDuringTick{false};
    std::mutex lock;
    std::condition_variable gate;
    bool open = false;

    void Open() {
        // The flag changes under the lock, so the change cannot fall between the waiting tick's
        // look at open and its going to sleep, where the notification would be lost.
        std::lock_guard<std::mutex> guard(lock);
        open = true;
        gate.notify_all();
    }
};

// Opens the gate when the test leaves early, so that no tick stays blocked.
struct OpenOnExit {
    DeletionWatch& watch;
    ~OpenOnExit() { watch.Open(); }
};

// Its tick blocks until the test opens the gate, then looks whether its deletion finished.
class CBlockingTimer : public CPeriodicTimer {
  public:
    explicit CBlockingTimer(DeletionWatch& watch) : m_watch(watch) {}
    ~CBlockingTimer() override {
        // Set before Stop blocks. It tells the test that deletion has begun, so that the gate is
        // not opened for a tick that would end before there is anything to wait for.
        m_watch.destroying = true;
        Stop();
    }

    void OnTick() override {
        ++m_watch.ticks;
        m_watch.inTick = true;
        {
            std::unique_lock<std::mutex> guard(m_watch.lock);
            m_watch.gate.wait(guard, [this] { return m_watch.open; });
        }
        // Gives a deletion that fails to wait the time to return and be noticed. When deletion
        // does wait, deleteReturned stays false and the loop ends after 1000 yields.
        for (int i = 0; i < 1000 && !m_watch.deleteReturned; ++i) {
            std::this_thread::yield();
        }
        ++m_nTouched;  // the object must still be whole here
        if (m_watch.deleteReturned) {
            m_watch.returnedDuringTick = true;
        }
        // Cleared as the last step, so the deleting thread finds it false only when the whole tick
        // body has run.
        m_watch.inTick = false;
    }

  private:
    DeletionWatch& m_watch;
    int m_nTouched = 0;
};

TEST(PeriodicTimerTest, DeletingARunningTimerWaitsForItsTickAndNoTickFollows) {
    DeletionWatch watch;
    auto timer = std::make_unique<CBlockingTimer>(watch);
    // Declared after the timer and so destroyed before it: if an assertion ends the test early,
    // the gate opens first and the timer's destructor can then wait for its tick without hanging.
    OpenOnExit openOnExit{watch};
    ASSERT_TRUE(timer->Start(1));
    ASSERT_TRUE(WaitFor([&] { return watch.inTick.load(); }));

    std::atomic<bool> tickDoneAtReturn{false};
    // Deletion blocks until the tick ends, and the tick ends only after the gate opens, so
    // deleting needs a thread of its own while this one opens the gate.
    std::thread deleter([&] {
        timer.reset();
        // Sampled before deleteReturned is set, so it records the state at the moment the deletion
        // came back.
        tickDoneAtReturn = !watch.inTick;
        watch.deleteReturned = true;
    });
    EXPECT_TRUE(WaitFor([&] { return watch.destroying.load(); }));
    watch.Open();
    deleter.join();

    EXPECT_TRUE(tickDoneAtReturn);
    EXPECT_FALSE(watch.returnedDuringTick);
    LetTicksPass(1, 5);
    EXPECT_EQ(watch.ticks.load(), 1);
}

TEST(PeriodicTimerTest, StopFromInsideATickDoesNotWaitForItself) {
    std::atomic<bool> stopReturned{false};
    CCountingTimer self([&](CCountingTimer& timer) {
        timer.Stop();
        stopReturned = true;
    });
    ASSERT_TRUE(self.Start(2));
    ASSERT_TRUE(WaitFor([&] { return stopReturned.load(); }));
    EXPECT_FALSE(self.IsRunning());
    LetTicksPass(2, 5);
    // Exactly one tick: the stop made inside the first tick keeps a second from being scheduled.
    EXPECT_EQ(self.Ticks(), 1);

    // Stopping another timer from a tick, and starting it again there.
    CCountingTimer other;
    ASSERT_TRUE(other.Start(2));
    ASSERT_TRUE(WaitFor([&] { return other.Ticks() >= 1; }));
    // The counter and the other timer are declared before the stopper, whose action refers to
    // both, so they outlive its last tick.
    std::atomic<int> stopsReturned{0};
    CCountingTimer stopper([&](CCountingTimer& timer) {
        other.Stop();
        if (++stopsReturned == 1) {
            // The stopper moves itself to the long period in its first tick. A second tick would
            // raise its count above the 1 expected at the end.
            timer.Start(kHour);
        }
    });
    ASSERT_TRUE(stopper.Start(2));
    ASSERT_TRUE(WaitFor([&] { return stopsReturned.load() == 1; }));
    const int otherTicks = other.Ticks();
    EXPECT_FALSE(other.IsRunning());
    EXPECT_TRUE(stopper.IsRunning());
    LetTicksPass(2, 5);
    EXPECT_EQ(other.Ticks(), otherTicks);
    EXPECT_EQ(stopper.Ticks(), 1);
}

TEST(PeriodicTimerTest, FailureInATickIsLoggedAndTheTimerKeepsRunning) {
    test::TempEnvironment env;
    // Ticks 1 and 2 throw, one exception of each kind, and later ticks return normally. Reaching 4
    // ticks therefore shows that neither failure ended the thread or the schedule.
    CCountingTimer timer([](CCountingTimer& self) {
        if (self.Ticks() == 1) {
            ThrowGeneral(UnexpectedResult, "TestTimer::OnTick", "first");
        }
        if (self.Ticks() == 2) {
            throw std::runtime_error("second");
        }
    });
    ASSERT_TRUE(timer.Start(2));
    EXPECT_TRUE(WaitFor([&] { return timer.Ticks() >= 4; }));
    EXPECT_TRUE(timer.IsRunning());
    timer.Stop();

    const std::string log = test::ReadFile(env.DataFolder() + "/kova4remedy.txt");
    EXPECT_NE(log.find(" CPeriodicTimer::OnTick exception. Unexpected result : "
                       "-TestTimer::OnTick-first\r\n"),
              std::string::npos)
        << log;
    // An exception of another type gets a fixed line: the line break follows directly, without the
    // exception's own text.
    EXPECT_NE(log.find(" CPeriodicTimer::OnTick unhandled exception\r\n"), std::string::npos)
        << log;
}

struct Owner {
    std::atomic<int> calls{0};
    void Bump() { ++calls; }
};

TEST(PeriodicTimerTest, MemberTimerCallsItsOwnerOnlyWhenBothAreSet) {
    struct Case {
        const char* name;
        bool withOwner;
        bool withMember;
    };
    for (const Case& c : {Case{"owner and member", true, true}, Case{"no owner", false, true},
                          Case{"no member", true, false}}) {
        SCOPED_TRACE(c.name);
        Owner owner;
        // Held through the base class, so starting, ticking and deleting all go through the
        // virtual interface.
        std::unique_ptr<CPeriodicTimer> timer = std::make_unique<CMemberTimer<Owner>>(
            c.withOwner ? &owner : nullptr, c.withMember ? &Owner::Bump : nullptr);
        ASSERT_TRUE(timer->Start(2));
        LetTicksPass(2, 5);
        EXPECT_TRUE(timer->IsRunning());
        if (c.withOwner && c.withMember) {
            EXPECT_GE(owner.calls.load(), 1);
        } else {
            // Without an owner or a member the ticks still come and the timer stays running, but
            // they call nothing.
            EXPECT_EQ(owner.calls.load(), 0);
        }
        timer.reset();
    }
}

}  // namespace
}  // namespace kova
