// FakeMainLoop: the main loop for unit tests. Posted tasks wait until the test runs them;
// timers never fire by themselves, the test fires them and reads back what was started.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/wakeable_wait.h"
#include "ports/main_loop.h"

namespace kova::test {

class FakeMainLoop : public IMainLoop {
  public:
    FakeMainLoop() = default;
    FakeMainLoop(const FakeMainLoop&) = delete;
    FakeMainLoop& operator=(const FakeMainLoop&) = delete;
    ~FakeMainLoop() override = default;

    // From any thread; queues the task (an empty task is ignored).
    void Post(Task task) override;
    void StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) override;
    void KillTimer(const void* owner, int id) override;
    // Waits on the calling thread; queued tasks and timers stay for the test to run.
    bool WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
    void WakeWait() override;
    // Any thread: the time-out of the responsive wait in progress; nullopt when none waits.
    std::optional<std::uint32_t> ResponsiveWaitTimeout() const;
    // Any thread: how many responsive waits have begun.
    int ResponsiveWaitCount() const;
    // Runs tasks as they are posted until Quit; timers still fire only through FireTimer.
    // Exceptions from a task reach the caller.
    int Run() override;
    void Quit(int exitCode) override;

    // Runs queued tasks on the calling thread, also those they post, until none is left.
    // Exceptions from a task reach the caller. Returns how many tasks ran.
    std::size_t RunPending();
    std::size_t PendingCount() const;

    // Calls the timer's callback once, as if its period had passed. False when the timer
    // does not run.
    bool FireTimer(const void* owner, int id);
    // Fires every running timer of that id once, whoever owns it (a test that cannot name the
    // owner, as of a notice inside a pop). Returns how many fired.
    int FireTimers(int id);
    // Fires every timer running when it is called once, as if the longest period had passed;
    // one killed by an earlier callback of the round is skipped. Returns how many fired.
    int FireRunningTimers();
    bool IsTimerRunning(const void* owner, int id) const;
    // The period the running timer was last started with; nullopt when it does not run.
    std::optional<std::uint32_t> TimerPeriod(const void* owner, int id) const;

  private:
    using TimerKey = std::pair<const void*, int>;
    struct Timer {
        std::uint32_t periodMs;
        std::shared_ptr<const Task> onTimer;  // shared: it may kill or restart itself
    };

    // Takes the oldest task; an empty task when none is queued.
    Task TakeTask();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    std::map<TimerKey, Timer> m_timers;
    bool m_bQuit = false;
    int m_nExitCode = 0;
    CWakeableWait m_responsiveWait;
    std::optional<std::uint32_t> m_waitTimeout;  // guarded by m_mutex
    int m_nResponsiveWaits = 0;                  // guarded by m_mutex
};

}  // namespace kova::test
