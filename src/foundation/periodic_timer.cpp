// CPeriodicTimer: starting and stopping its schedule on the timer thread.
#include "foundation/periodic_timer.h"

#include "foundation/timer_thread.h"

namespace kova {

CPeriodicTimer::~CPeriodicTimer() {
    Stop();
}

bool CPeriodicTimer::Start(std::uint32_t periodMs) {
    return CTimerThread::Instance().Start(*this, periodMs, m_nPeriod, m_nTimerId);
}

void CPeriodicTimer::Stop() {
    CTimerThread::Instance().Stop(*this, m_nTimerId);
}

bool CPeriodicTimer::IsRunning() const {
    return CTimerThread::Instance().IsScheduled(m_nTimerId);
}

}  // namespace kova
