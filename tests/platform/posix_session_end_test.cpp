// The session end watch on SIGTERM and SIGINT: each one is announced on the watch's thread and
// never reaches the earlier handler; one watch at a time; the earlier handlers come back.
#include "platform/session_end.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/earlier_end_handlers.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::g_nEarlierHandlerCalls;
using test::WaitFor;

// Remembers what was announced and on which thread.
class RecordingListener : public ISessionEndListener {
  public:
    // Runs on the watch's thread while the test polls Events(), hence the lock. Event and thread
    // id are pushed together, so the two vectors stay the same length.
    void OnSessionEndAnnounced(const std::string& event) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_threads.push_back(std::this_thread::get_id());
    }
    void OnWatchFailed(const std::string& failure) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failures.push_back(failure);
    }
    // Returns a copy made under the lock, so the caller can compare it while the watch's thread
    // goes on appending.
    std::vector<std::string> Events() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::thread::id> Threads() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    std::vector<std::string> Failures() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_failures;
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    std::vector<std::thread::id> m_threads;
    std::vector<std::string> m_failures;
};

class SessionEndWatchTest : public ::testing::Test {
  protected:
    // Constructed before the test body and destroyed after its local watches, so the handlers are
    // in place before Start and still there when Stop puts them back. Without them, a signal
    // raised after Stop would end the test program by its default action.
    test::EarlierEndHandlers m_earlierHandlers;
};

TEST_F(SessionEndWatchTest, EveryEndSignalIsAnnouncedOnTheWatchThreadInOrder) {
    // Declared before the watch so that it is destroyed after it, even when an ASSERT leaves the
    // test early.
    RecordingListener listener;
    CSessionEndWatch watch;
    std::string failure;
    ASSERT_TRUE(watch.Start(listener, failure)) << failure;

    ASSERT_EQ(std::raise(SIGTERM), 0);
    // Waiting here proves that a signal is announced while the watch is running. The next two are
    // raised without a wait, so they also test what Stop does with signals still pending.
    ASSERT_TRUE(WaitFor([&] { return listener.Events().size() == 1; }));
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    // Stop lets the watch read every signal written before it.
    watch.Stop();

    const std::vector<std::string> expected = {"signal " + std::to_string(SIGTERM),
                                               "signal " + std::to_string(SIGINT),
                                               "signal " + std::to_string(SIGTERM)};
    EXPECT_EQ(listener.Events(), expected);
    // The comparison above has already shown three events, so this loop checks three thread ids
    // and cannot pass by being empty.
    for (const std::thread::id thread : listener.Threads()) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(listener.Failures().empty());
    EXPECT_EQ(g_nEarlierHandlerCalls, 0) << "the earlier handlers never saw them";
}

TEST_F(SessionEndWatchTest, OneWatchAtATimeAndTheEarlierHandlersComeBackOnStop) {
    RecordingListener listener;
    RecordingListener other;
    CSessionEndWatch first;
    CSessionEndWatch second;
    std::string failure;
    ASSERT_TRUE(first.Start(listener, failure)) << failure;
    // A watch that is already running refuses a second Start, even with the same listener.
    EXPECT_FALSE(first.Start(listener, failure));
    // Cleared so that the text checked below can only come from the second watch's refusal.
    failure.clear();
    EXPECT_FALSE(second.Start(other, failure));
    EXPECT_EQ(failure, "the signals are already watched");

    first.Stop();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    // One call for each of the two signals raised since Stop.
    EXPECT_TRUE(WaitFor([] { return g_nEarlierHandlerCalls == 2; }));
    EXPECT_TRUE(listener.Events().empty());

    ASSERT_TRUE(second.Start(other, failure)) << "free again once the first has stopped";
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(WaitFor([&] { return other.Events().size() == 1; }));
    second.Stop();
    // Still 2 after three signals: the third went to the second watch's listener and not to the
    // earlier handlers.
    EXPECT_EQ(g_nEarlierHandlerCalls, 2);
}

}  // namespace
}  // namespace kova
