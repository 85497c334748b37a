// CInstanceGuard: the system-wide token that only one instance of the program may hold, taken
// without waiting and held until it goes or the process ends.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

// The user's per-session folder for run-time files; empty when the system gives none.
std::string SessionRuntimeFolder();

class CInstanceGuard {
  public:
    enum class Result {
        Taken,          // this process is the one instance
        HeldElsewhere,  // another instance holds it
        Unavailable,    // it could not be made or taken; the program runs unguarded
    };

    CInstanceGuard() = default;
    CInstanceGuard(const CInstanceGuard&) = delete;
    CInstanceGuard& operator=(const CInstanceGuard&) = delete;
    ~CInstanceGuard();

    // Takes the guard named by path (a lock file only the user may open; a symbolic link in
    // its place is removed, not followed, and named in removedLink). failure says why it was
    // Unavailable.
    Result Acquire(const std::string& path, std::string& failure, std::string& removedLink);
    bool IsHeld() const { return m_native != kNone; }

  private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_native = kNone;  // the system's descriptor or handle
};

}  // namespace kova
