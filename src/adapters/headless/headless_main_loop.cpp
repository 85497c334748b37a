// The headless main loop: tasks and due timers taken in turn under one lock and run without it.
#include "adapters/headless/headless_main_loop.h"

#include <algorithm>
#include <thread>

#include "foundation/catcher.h"

namespace kova {
namespace {

// How often RunUntil looks at its condition while nothing happens on the loop.
constexpr std::chrono::milliseconds kIdleCheck(5);

}  // namespace

void CHeadlessMainLoop::Post(Task task) {
    if (!task) {
        return;
    }
    // Notified under the lock: once the Run thread sees the task it may destroy the loop.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_nQueued.fetch_add(1, std::memory_order_release);
    m_wake.notify_one();
}

void CHeadlessMainLoop::StartTimer(const void* owner, int id, std::uint32_t periodMs,
                                   Task onTimer) {
    const Clock::duration period = std::chrono::milliseconds(std::max<std::uint32_t>(periodMs, 1));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timers[TimerKey(owner, id)] =
        Timer{period, Clock::now() + period, std::make_shared<const Task>(std::move(onTimer))};
    m_wake.notify_one();
}

void CHeadlessMainLoop::KillTimer(const void* owner, int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timers.erase(TimerKey(owner, id));
}

bool CHeadlessMainLoop::WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) {
    return m_responsiveWait.Wait(done, std::chrono::milliseconds(timeoutMs));
}

void CHeadlessMainLoop::WakeWait() {
    m_responsiveWait.Wake();
}

int CHeadlessMainLoop::Run() {
    int exitCode = 0;
    Pump(nullptr, std::nullopt, &exitCode);
    return exitCode;
}

void CHeadlessMainLoop::Quit(int exitCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bQuit = true;
    m_nExitCode = exitCode;
    m_wake.notify_all();
}

bool CHeadlessMainLoop::RunUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds bound) {
    return Pump(&done, Clock::now() + bound, nullptr) == Ending::Done || done();
}

CHeadlessMainLoop::Ending CHeadlessMainLoop::Pump(const std::function<bool()>* done,
                                                  std::optional<Clock::time_point> deadline,
                                                  int* exitCode) {
    // After a timer a waiting task goes first, after a task a due timer: neither starves.
    bool timerTurn = false;
    for (;;) {
        if (done != nullptr && (*done)()) {
            return Ending::Done;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_bQuit) {
            if (exitCode != nullptr) {
                m_bQuit = false;
                *exitCode = m_nExitCode;
            }
            return Ending::Quit;
        }
        const Clock::time_point now = Clock::now();
        if (deadline && now >= *deadline) {
            return Ending::Deadline;
        }
        // Run and destroyed without the lock: a task's captures may post as they go.
        Task task;
        std::shared_ptr<const Task> onTimer;
        const bool haveTask = !m_tasks.empty();
        if (timerTurn || !haveTask) {
            onTimer = TakeDueTimer(now);
        }
        if (!onTimer && haveTask) {
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_nQueued.fetch_sub(1, std::memory_order_relaxed);
        }
        if (!onTimer && !task) {
            std::optional<Clock::time_point> wakeAt = NextDue();
            const auto wakeBy = [&wakeAt](Clock::time_point at) {
                if (!wakeAt || at < *wakeAt) {
                    wakeAt = at;
                }
            };
            if (deadline) {
                wakeBy(*deadline);
            }
            if (done != nullptr) {
                wakeBy(now + kIdleCheck);
            }
            // A task often follows the last one within microseconds (the next event of a
            // burst, the answer to a request): look for it briefly before going to sleep, so
            // that it does not pay for waking a sleeping thread.
            if (!wakeAt || *wakeAt - now > kSpinBeforeSleep) {
                lock.unlock();
                const Clock::time_point spinEnd = Clock::now() + kSpinBeforeSleep;
                while (m_nQueued.load(std::memory_order_acquire) == 0 && Clock::now() < spinEnd) {
                    std::this_thread::yield();
                }
                lock.lock();
                if (!m_tasks.empty() || m_bQuit) {
                    continue;
                }
            }
            if (wakeAt) {
                m_wake.wait_until(lock, *wakeAt);
            } else {
                m_wake.wait(lock);
            }
            continue;
        }
        lock.unlock();
        timerTurn = !onTimer;
        const Task& work = onTimer ? *onTimer : task;
        if (work) {
            RunLoggingFailures("CHeadlessMainLoop::Run", work);
        }
    }
}

std::shared_ptr<const IMainLoop::Task> CHeadlessMainLoop::TakeDueTimer(Clock::time_point now) {
    auto chosen = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.due <= now &&
            (chosen == m_timers.end() || it->second.due < chosen->second.due)) {
            chosen = it;
        }
    }
    if (chosen == m_timers.end()) {
        return nullptr;
    }
    chosen->second.due = now + chosen->second.period;
    return chosen->second.onTimer;
}

std::optional<CHeadlessMainLoop::Clock::time_point> CHeadlessMainLoop::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [key, timer] : m_timers) {
        if (!next || timer.due < *next) {
            next = timer.due;
        }
    }
    return next;
}

}  // namespace kova
