// CInstanceLock: the single-instance guard, the platform's instance guard named by the
// program's fixed GUID, held until the process ends.
#pragma once

#include <string>

#include "platform/instance_guard.h"

namespace kova {

// The lock file's name: the GUID in braces, lower-case hexadecimal.
inline constexpr const char* kInstanceLockName = "{6d2f8a41-93c7-4b5e-a0d8-1f47c2e95b36}";

class CInstanceLock {
  public:
    enum class Result {
        Taken,          // this process is the one instance
        HeldElsewhere,  // another instance runs
        Unavailable,    // the file could not be opened or locked; the program runs unguarded
    };

    CInstanceLock() = default;
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // The user's session folder (SessionRuntimeFolder) when there is one, else the data
    // folder; + "/" + the lock name.
    static std::string LockFilePath();

    // Opens the file (0600) and takes the lock without waiting. A symbolic link in the file's
    // place is removed, not followed, so that it cannot leave every instance unguarded.
    // Writes nothing else anywhere.
    Result Acquire();
    // Why the last Acquire gave Unavailable.
    const std::string& Failure() const { return m_strFailure; }
    // The link Acquire removed from the lock file's place; empty when there was none.
    const std::string& RemovedLink() const { return m_strRemovedLink; }

  private:
    CInstanceGuard m_guard;
    std::string m_strFailure;
    std::string m_strRemovedLink;
};

}  // namespace kova
