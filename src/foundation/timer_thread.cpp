// Scheduling and running the ticks of all periodic timers on one thread.
#include "foundation/timer_thread.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <system_error>

#include "foundation/catcher.h"
#include "foundation/periodic_timer.h"

namespace kova {
namespace {

thread_local bool t_bOnTimerThread = false;

// Ends the thread when static objects are destroyed at exit.
struct CShutdownAtExit {
    CTimerThread& thread;
    ~CShutdownAtExit() { thread.Shutdown(); }
};

}  // namespace

bool IsTimerThread() {
    return t_bOnTimerThread;
}

CTimerThread& CTimerThread::Instance() {
    // Built in static storage and never destroyed: a timer destroyed after the guard below
    // (an owner that is itself a static) still finds a valid lock and schedule.
    alignas(CTimerThread) static std::byte storage[sizeof(CTimerThread)];
    static CTimerThread* const instance =
        std::construct_at(reinterpret_cast<CTimerThread*>(storage));
    static const CShutdownAtExit shutdown{*instance};
    return *instance;
}

std::uint32_t CTimerThread::NextId() {
    do {
        ++m_nLastId;
    } while (m_nLastId == 0 || m_entries.count(m_nLastId) != 0);
    return m_nLastId;
}

bool CTimerThread::Start(CPeriodicTimer& timer, std::uint32_t periodMs, std::uint32_t& period,
                         std::uint32_t& timerId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    period = periodMs;
    if (timerId != 0) {
        m_entries.erase(timerId);
        timerId = 0;
    }
    if (periodMs == 0 || m_bShutDown) {
        return false;
    }
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread(&CTimerThread::Run, this);
        } catch (const std::system_error&) {
            return false;
        }
    }
    const std::chrono::milliseconds interval(periodMs);
    const std::uint32_t id = NextId();
    m_entries.emplace(id, Entry{&timer, interval, Clock::now() + interval});
    timerId = id;
    m_cvSchedule.notify_one();
    return true;
}

void CTimerThread::Stop(const CPeriodicTimer& timer, std::uint32_t& timerId) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (timerId != 0) {
        m_entries.erase(timerId);
        timerId = 0;
    }
    // On the timer thread the tick in progress is the caller's own (or another timer's);
    // waiting for it would never end.
    if (!IsTimerThread()) {
        m_cvIdle.wait(lock, [&] { return m_pTicking != &timer; });
    }
}

bool CTimerThread::IsScheduled(const std::uint32_t& timerId) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return timerId != 0 && m_entries.count(timerId) != 0;
}

void CTimerThread::Shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bShutDown = true;
        m_entries.clear();
        m_cvSchedule.notify_one();
    }
    if (!m_thread.joinable()) {
        return;
    }
    // The process may end from inside a tick; the thread cannot join itself.
    if (IsTimerThread()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

void CTimerThread::Run() {
    t_bOnTimerThread = true;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bShutDown) {
        // A handful of timers exist; a scan finds the earliest due one.
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (next == m_entries.end() || it->second.due < next->second.due) {
                next = it;
            }
        }
        if (next == m_entries.end()) {
            m_cvSchedule.wait(lock);
            continue;
        }
        // A copy: the entry may be erased while we wait.
        const Clock::time_point due = next->second.due;
        if (Clock::now() < due) {
            m_cvSchedule.wait_until(lock, due);
            continue;
        }

        const std::uint32_t id = next->first;
        const Entry entry = next->second;
        m_pTicking = entry.pTimer;
        lock.unlock();
        RunLoggingFailures("CPeriodicTimer::OnTick", [&entry] { entry.pTimer->OnTick(); });
        lock.lock();
        m_pTicking = nullptr;
        m_cvIdle.notify_all();

        // Stopped, restarted or deleted during the tick: its schedule is gone or renewed.
        const auto again = m_entries.find(id);
        if (again != m_entries.end()) {
            // A tick that overran its period delays the next one; missed ticks are not made up.
            again->second.due = std::max(entry.due + entry.period, Clock::now());
        }
    }
}

}  // namespace kova
