// The console's control events as the system delivers them to the session-end watch: close,
// log-off and shut-down end the process once the handler returns, so the handler waits until
// the session has ended (the watch stopped), and no longer than the system allows.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/session_end.h"
#include "platform/win32/console_control.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using test::WaitFor;

// What happened, in order, from every thread.
class Happenings : public ISessionEndListener {
  public:
    void Add(const std::string& what) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(what);
    }
    std::vector<std::string> Seen() {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }
    bool Has(const std::string& what) {
        const std::lock_guard<std::mutex> lock(m_lock);
        return std::find(m_seen.begin(), m_seen.end(), what) != m_seen.end();
    }
    void OnSessionEndAnnounced(const std::string& event) override { Add(event); }
    void OnWatchFailed(const std::string& failure) override { Add("failed " + failure); }

  private:
    std::mutex m_lock;
    std::vector<std::string> m_seen;
};

// The system's thread that calls the handler.
std::thread Deliver(DWORD event, Happenings& happenings) {
    return std::thread([event, &happenings] {
        const BOOL handled = OnConsoleControlEvent(event);
        happenings.Add(handled ? "returned" : "passed on");
    });
}

TEST(Win32SessionEndTest, AnEventThatEndsTheProcessIsHeldUntilTheWatchStops) {
    const struct {
        DWORD m_event;
        const char* m_szName;
    } cases[] = {
        {CTRL_CLOSE_EVENT, "CTRL_CLOSE_EVENT"},
        {CTRL_LOGOFF_EVENT, "CTRL_LOGOFF_EVENT"},
        {CTRL_SHUTDOWN_EVENT, "CTRL_SHUTDOWN_EVENT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_szName);
        Happenings happenings;
        CSessionEndWatch watch;
        std::string failure;
        ASSERT_TRUE(watch.Start(happenings, failure)) << failure;
        std::thread system = Deliver(c.m_event, happenings);
        ASSERT_TRUE(WaitFor([&] { return happenings.Has(c.m_szName); }));
        happenings.Add("stopping");
        watch.Stop();
        system.join();
        EXPECT_EQ(happenings.Seen(),
                  (std::vector<std::string>{c.m_szName, "stopping", "returned"}));
    }
}

TEST(Win32SessionEndTest, KeysReturnAtOnceAndAHeldEventGivesUpBeforeTheSystemsLimit) {
    Happenings happenings;
    CSessionEndWatch watch;
    std::string failure;
    ASSERT_TRUE(watch.Start(happenings, failure)) << failure;
    for (const DWORD key : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
        std::thread system = Deliver(key, happenings);
        system.join();  // without a stop
    }
    EXPECT_EQ(happenings.Seen(), (std::vector<std::string>{"CTRL_C_EVENT", "returned",
                                                           "CTRL_BREAK_EVENT", "returned"}));

    // A session that never ends must not keep the system waiting past its own five seconds.
    const auto begin = std::chrono::steady_clock::now();
    std::thread system = Deliver(CTRL_CLOSE_EVENT, happenings);
    ASSERT_TRUE(WaitFor([&] { return happenings.Seen().size() == 6; }, std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_EQ(happenings.Seen().back(), "returned");
    system.join();
    watch.Stop();

    // Without a watch the event goes to the next handler.
    std::thread unwatched = Deliver(CTRL_CLOSE_EVENT, happenings);
    unwatched.join();
    EXPECT_EQ(happenings.Seen().back(), "passed on");
}

}  // namespace
}  // namespace kova
