// Taking the single-instance lock: open with O_NOFOLLOW | O_CLOEXEC, then a non-blocking flock.
#include "shell/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/data_folder.h"

namespace kova {

// Exclusion rests on the flock, not on the file's existence, so a file left by an earlier run does
// no harm. Acquire opens the path LockFilePath picks and moves the descriptor into m_fd only once
// the lock is taken.
std::string CInstanceLock::LockFilePath() {
    std::string folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && *runtime != '\0' && ::stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        folder = runtime;
    } else {
        GetDataFolder(folder);
    }
    return folder + "/" + kInstanceLockName;
}

CInstanceLock::Result CInstanceLock::Acquire() {
    // A repeated call must stop here: flock treats a second open of the same file as a rival, so
    // the process would find itself locked out.
    if (m_fd) {
        return Result::Taken;
    }
    const std::string path = LockFilePath();
    CUniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        m_strFailure = "open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    int locked;
    while ((locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // errno is copied first, since building the message could change it.
        const int error = errno;
        if (error == EWOULDBLOCK) {
            return Result::HeldElsewhere;
        }
        m_strFailure = "flock " + path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    m_fd = std::move(fd);
    return Result::Taken;
}

}  // namespace kova
