// Taking the single-instance lock: the platform's instance guard, named by the program's GUID
// in the user's session folder.
#include "shell/instance_lock.h"

#include "foundation/data_folder.h"

namespace kova {

std::string CInstanceLock::LockFilePath() {
    std::string folder = SessionRuntimeFolder();
    if (folder.empty()) {
        GetDataFolder(folder);
    }
    return folder + "/" + kInstanceLockName;
}

CInstanceLock::Result CInstanceLock::Acquire() {
    if (m_guard.IsHeld()) {
        return Result::Taken;
    }
    switch (m_guard.Acquire(LockFilePath(), m_strFailure, m_strRemovedLink)) {
        case CInstanceGuard::Result::Taken:
            return Result::Taken;
        case CInstanceGuard::Result::HeldElsewhere:
            return Result::HeldElsewhere;
        case CInstanceGuard::Result::Unavailable:
            break;
    }
    return Result::Unavailable;
}

}  // namespace kova
