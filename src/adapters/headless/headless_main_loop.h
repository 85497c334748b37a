// CHeadlessMainLoop: the main loop without windows, a task queue and window timers on
// steady_clock, run by the thread that calls Run.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/wakeable_wait.h"
#include "ports/main_loop.h"

namespace kova {

class CHeadlessMainLoop : public IMainLoop {
  public:
    CHeadlessMainLoop() = default;
    CHeadlessMainLoop(const CHeadlessMainLoop&) = delete;
    CHeadlessMainLoop& operator=(const CHeadlessMainLoop&) = delete;
    ~CHeadlessMainLoop() override = default;

    // An empty task is ignored.
    void Post(Task task) override;
    // A period of 0 counts as 1 ms, so that a due timer never keeps the loop spinning.
    void StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) override;
    void KillTimer(const void* owner, int id) override;
    // Nothing runs on the loop meanwhile: the waiting thread is the one that runs it.
    bool WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
    void WakeWait() override;
    int Run() override;
    void Quit(int exitCode) override;

    // Runs tasks and timers on the calling thread until done() holds, for at most bound; true
    // when done() held. done() is checked before the first task, after every task and timer,
    // and every few milliseconds while idle, so it may also watch other threads' state. A
    // Quit ends it early and is left for the next Run.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

  private:
    using Clock = std::chrono::steady_clock;
    using TimerKey = std::pair<const void*, int>;

    struct Timer {
        Clock::duration period;
        Clock::time_point due;
        // Shared so that a callback that restarts or kills its own timer stays alive until
        // it returns.
        std::shared_ptr<const Task> onTimer;
    };

    enum class Ending { Quit, Done, Deadline };

    // How long an idle loop looks for a new task before it sleeps.
    static constexpr std::chrono::microseconds kSpinBeforeSleep{50};

    // The one loop behind Run and RunUntil; without done and deadline it runs until Quit. With
    // exitCode it takes the Quit and its exit code, else it leaves them for Run.
    Ending Pump(const std::function<bool()>* done, std::optional<Clock::time_point> deadline,
                int* exitCode);
    // Under m_mutex: the most overdue timer, rescheduled one period from now; null if none due.
    std::shared_ptr<const Task> TakeDueTimer(Clock::time_point now);
    // Under m_mutex: when the next timer falls due.
    std::optional<Clock::time_point> NextDue() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    // The size of m_tasks, readable without the lock while the loop looks for work.
    std::atomic<std::size_t> m_nQueued{0};
    std::map<TimerKey, Timer> m_timers;
    bool m_bQuit = false;
    int m_nExitCode = 0;
    CWakeableWait m_responsiveWait;
};

}  // namespace kova
