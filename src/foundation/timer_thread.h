// The one process-wide thread that runs the ticks of every periodic timer, one tick at a time,
// and the schedule it keeps. Private to the periodic timer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace kova {

class CPeriodicTimer;

class CTimerThread {
  public:
    // The schedule lives for the whole process, through static destruction, so that timers
    // owned by other statics can still stop then; the thread itself is ended at exit.
    static CTimerThread& Instance();

    CTimerThread() = default;
    CTimerThread(const CTimerThread&) = delete;
    CTimerThread& operator=(const CTimerThread&) = delete;

    // The timer's period and id are its own members, read and written only under our lock.
    // Replaces any schedule under timerId by a new one; false when the timer does not run.
    bool Start(CPeriodicTimer& timer, std::uint32_t periodMs, std::uint32_t& period,
               std::uint32_t& timerId);
    // Drops the schedule and, off the timer thread, waits for a tick of the timer in progress.
    void Stop(const CPeriodicTimer& timer, std::uint32_t& timerId);
    bool IsScheduled(const std::uint32_t& timerId) const;

    // Ends and joins the thread; later starts fail, stops still work.
    void Shutdown();

  private:
    using Clock = std::chrono::steady_clock;

    struct Entry {
        CPeriodicTimer* pTimer;
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    void Run();
    std::uint32_t NextId();

    mutable std::mutex m_mutex;
    std::condition_variable m_cvSchedule;  // the thread waits here for the next due tick
    std::condition_variable m_cvIdle;      // stoppers wait here for a tick to finish
    std::map<std::uint32_t, Entry> m_entries;
    std::uint32_t m_nLastId = 0;
    const CPeriodicTimer* m_pTicking = nullptr;
    bool m_bShutDown = false;
    std::thread m_thread;
};

}  // namespace kova
