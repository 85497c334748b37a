// The fake main loop: a guarded queue of tasks and a table of timers that tests fire.
#include "support/fake_main_loop.h"

#include <vector>

namespace kova::test {

// Holds posted tasks and started timers until a test runs them. RunPending drains the queue and
// returns, while Run blocks for further tasks until Quit; timers, kept by owner and id, run only
// through the Fire methods. One mutex guards the queue, the timers and the quit state, and it is
// released before a task or callback runs, so that these can post, quit, or start and kill timers.
// Responsive waits block on an object of their own, which WakeWait reaches without that mutex.
void FakeMainLoop::Post(Task task) {
    if (!task) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_wake.notify_one();
}

void FakeMainLoop::StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Starting a timer that already runs replaces both its period and its callback.
    m_timers[TimerKey(owner, id)] =
        Timer{periodMs, std::make_shared<const Task>(std::move(onTimer))};
}

void FakeMainLoop::KillTimer(const void* owner, int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timers.erase(TimerKey(owner, id));
}

bool FakeMainLoop::WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Published before the wait starts, so another thread can see that a wait is on. The lock
        // is dropped for the wait itself, since the readers of these values need it.
        m_waitTimeout = timeoutMs;
        ++m_nResponsiveWaits;
    }
    const bool reached = m_responsiveWait.Wait(done, std::chrono::milliseconds(timeoutMs));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_waitTimeout.reset();
    return reached;
}

std::optional<std::uint32_t> FakeMainLoop::ResponsiveWaitTimeout() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waitTimeout;
}

int FakeMainLoop::ResponsiveWaitCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nResponsiveWaits;
}

void FakeMainLoop::WakeWait() {
    m_responsiveWait.Wake();
}

int FakeMainLoop::Run() {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bQuit || !m_tasks.empty(); });
            // Quit goes before queued tasks, which stay queued for a later run. Clearing the flag
            // lets Run be used again; a Quit made before Run makes it return at once.
            if (m_bQuit) {
                m_bQuit = false;
                return m_nExitCode;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

void FakeMainLoop::Quit(int exitCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bQuit = true;
    m_nExitCode = exitCode;
    m_wake.notify_all();
}

std::size_t FakeMainLoop::RunPending() {
    std::size_t count = 0;
    // An empty task marks the end of the queue, which works because Post refuses empty ones. Tasks
    // posted along the way count too: one task that posts two gives 3. A task that keeps posting
    // itself would never let this return.
    for (Task task = TakeTask(); task; task = TakeTask()) {
        task();
        ++count;
    }
    return count;
}

std::size_t FakeMainLoop::PendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

bool FakeMainLoop::FireTimer(const void* owner, int id) {
    std::shared_ptr<const Task> onTimer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_timers.find(TimerKey(owner, id));
        if (it == m_timers.end()) {
            return false;
        }
        // Sharing ownership keeps the callback alive while it runs, even if it kills or restarts
        // its own timer and so drops the map's entry.
        onTimer = it->second.onTimer;
    }
    // A timer started with an empty callback still counts as fired.
    if (*onTimer) {
        (*onTimer)();
    }
    return true;
}

int FakeMainLoop::FireTimers(int id) {
    std::vector<const void*> owners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [key, timer] : m_timers) {
            if (key.second == id) {
                owners.push_back(key.first);
            }
        }
    }
    // One at a time: a callback may kill or start timers.
    int fired = 0;
    // The owners were collected beforehand, so a timer started under a new owner waits for the
    // next round. If the first of three callbacks kills the third timer, FireTimer returns false
    // for it and the result is 2.
    for (const void* owner : owners) {
        fired += FireTimer(owner, id) ? 1 : 0;
    }
    return fired;
}

int FakeMainLoop::FireRunningTimers() {
    // Keys are copied rather than callbacks, so a timer restarted earlier in the round fires with
    // its new callback.
    std::vector<TimerKey> running;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_timers) {
            running.push_back(entry.first);
        }
    }
    int fired = 0;
    for (const TimerKey& key : running) {
        fired += FireTimer(key.first, key.second) ? 1 : 0;
    }
    return fired;
}

bool FakeMainLoop::IsTimerRunning(const void* owner, int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers.count(TimerKey(owner, id)) != 0;
}

std::optional<std::uint32_t> FakeMainLoop::TimerPeriod(const void* owner, int id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_timers.find(TimerKey(owner, id));
    if (it == m_timers.end()) {
        return std::nullopt;
    }
    return it->second.periodMs;
}

IMainLoop::Task FakeMainLoop::TakeTask() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tasks.empty()) {
        return Task();
    }
    Task task = std::move(m_tasks.front());
    m_tasks.pop_front();
    return task;
}

}  // namespace kova::test
