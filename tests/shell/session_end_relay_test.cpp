// The session end relayed from the signals: SIGTERM and SIGINT reach OnSessionEnd on the main
// loop's thread, once; the earlier handlers come back on Stop.
#include "shell/session_end_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "support/earlier_end_handlers.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::FakeCommandTarget;
using test::FakeMainLoop;
using test::g_nEarlierHandlerCalls;
using test::WaitFor;

// Counts how often, and remembers on which thread, the session's end was announced.
class CountingSessionEnding : public ISessionEnding {
  public:
    void OnSessionEnding() override {
        m_thread = std::this_thread::get_id();
        m_nCalls.fetch_add(1);
    }
    int Calls() const { return m_nCalls.load(); }
    std::thread::id Thread() const { return m_thread; }  // read once Calls() is above 0

  private:
    std::atomic<int> m_nCalls{0};
    std::thread::id m_thread;
};

// Puts a counting handler in place for SIGTERM and SIGINT, and the defaults back afterwards.
class SessionEndRelayTest : public ::testing::Test {
  protected:
    test::EarlierEndHandlers m_earlierHandlers;

    test::TempEnvironment m_env;  // the watcher logs the signal
    FakeMainLoop m_loop;
    FakeCommandTarget m_target;
};

TEST_F(SessionEndRelayTest, TheFirstEndSignalEndsTheSessionOnTheMainThreadOnce) {
    for (int first : {SIGTERM, SIGINT}) {
        FakeCommandTarget target;
        CountingSessionEnding ending;
        CSessionEndRelay signals(m_loop, target, &ending);
        ASSERT_TRUE(signals.Start());

        ASSERT_EQ(std::raise(first), 0);
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; })) << first;
        EXPECT_EQ(target.SessionEnds(), 0) << "not on the watcher's thread";
        // Announced at once on the watcher's thread: the main thread may be held up.
        ASSERT_EQ(ending.Calls(), 1) << first;
        EXPECT_NE(ending.Thread(), std::this_thread::get_id());
        m_loop.RunPending();
        EXPECT_EQ(target.SessionEnds(), 1) << first;
        ASSERT_EQ(target.Threads().size(), 1u);
        EXPECT_EQ(target.Threads()[0], std::this_thread::get_id());

        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGINT), 0);
        // Stop lets the watcher read every byte written before its own.
        signals.Stop();
        m_loop.RunPending();
        EXPECT_EQ(target.SessionEnds(), 1) << "later signals are ignored";
        EXPECT_EQ(ending.Calls(), 1);
        EXPECT_TRUE(target.Commands().empty());
    }
    EXPECT_EQ(g_nEarlierHandlerCalls, 0) << "the earlier handlers never saw them";
}

TEST_F(SessionEndRelayTest, StopPutsTheEarlierHandlersBack) {
    {
        CSessionEndRelay signals(m_loop, m_target);
        ASSERT_TRUE(signals.Start());
    }
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(WaitFor([] { return g_nEarlierHandlerCalls == 2; }));
    m_loop.RunPending();
    EXPECT_EQ(m_target.SessionEnds(), 0);
}

TEST_F(SessionEndRelayTest, OneInstanceAtATimeHoldsTheSignals) {
    CSessionEndRelay first(m_loop, m_target);
    FakeCommandTarget other;
    CSessionEndRelay second(m_loop, other);
    ASSERT_TRUE(first.Start());
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(first.Start()) << "already running";

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; }));
    m_loop.RunPending();
    EXPECT_EQ(m_target.SessionEnds(), 1);
    EXPECT_EQ(other.SessionEnds(), 0);

    first.Stop();
    EXPECT_TRUE(second.Start()) << "free again once the first has stopped";
}

TEST_F(SessionEndRelayTest, ASessionEndLeftInTheLoopAfterTheWatchIsGoneDoesNothing) {
    {
        CSessionEndRelay signals(m_loop, m_target);
        ASSERT_TRUE(signals.Start());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; }));
    }
    EXPECT_EQ(m_loop.RunPending(), 1u);
    EXPECT_EQ(m_target.SessionEnds(), 0);
}

}  // namespace
}  // namespace kova
