// CWakeableWait: a wait on a condition that lives elsewhere (under another owner's lock),
// woken by whoever changes it. What a main loop without windows does for a responsive wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace kova {

class CWakeableWait {
  public:
    // True as soon as done() holds, false when it still does not at the time-out. done() is
    // called without this object's lock, so it may take its owner's.
    bool Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Any thread, also under the caller's own locks: the wait checks done() again. A wake
    // between a check and the sleep is not lost.
    void Wake();

  private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    std::uint64_t m_nWakes = 0;  // guarded by m_mutex
};

}  // namespace kova
