// The wakeable wait: a count of wakes read before each check, so that none is missed.
#include "foundation/wakeable_wait.h"

namespace kova {

bool CWakeableWait::Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            seen = m_nWakes;
        }
        if (done()) {
            return true;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_woken.wait_until(lock, deadline, [&] { return m_nWakes != seen; })) {
            lock.unlock();
            return done();
        }
    }
}

void CWakeableWait::Wake() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nWakes;
    m_woken.notify_all();
}

}  // namespace kova
