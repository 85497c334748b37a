// CPeriodicTimer runs a piece of work at a fixed period on the one process-wide timer thread;
// CMemberTimer binds such a timer to a member function of its owner.
#pragma once

#include <cstdint>

namespace kova {

class CPeriodicTimer {
  public:
    CPeriodicTimer() = default;
    CPeriodicTimer(const CPeriodicTimer&) = delete;
    CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;
    // Stops the timer; no tick of it runs after the destructor returns.
    virtual ~CPeriodicTimer();

    // Starts ticking every period milliseconds (restarts a running timer with the new
    // period). True when the timer runs; period 0 leaves it stopped.
    bool Start(std::uint32_t periodMs);
    // Idempotent. When it returns, no tick of this timer is running or will run, unless it
    // is called from inside this timer's own tick (then the running tick finishes).
    void Stop();
    bool IsRunning() const;

    // Runs on the timer thread, never on the main thread; ticks of all timers never overlap.
    // Whatever escapes it is logged and the timer keeps running. A derived class stops the
    // timer in its own destructor, so that no tick runs on a half-destroyed object.
    virtual void OnTick() = 0;

  private:
    // Both read and written only under the timer thread's lock.
    std::uint32_t m_nPeriod = 0;
    std::uint32_t m_nTimerId = 0;
};

// True on the thread that runs the ticks.
bool IsTimerThread();

template <class Owner>
class CMemberTimer : public CPeriodicTimer {
  public:
    using Member = void (Owner::*)();
    CMemberTimer(Owner* owner, Member member) : m_pOwner(owner), m_pMember(member) {}
    ~CMemberTimer() override { Stop(); }

    void OnTick() override {
        if (m_pOwner != nullptr && m_pMember != nullptr) {
            (m_pOwner->*m_pMember)();
        }
    }

  private:
    Owner* m_pOwner;
    Member m_pMember;
};

}  // namespace kova
