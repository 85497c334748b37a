// The instance guard as a lock file: opened with O_NOFOLLOW | O_CLOEXEC, then a non-blocking
// flock(2).
#include "platform/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace kova {
namespace {

CUniqueFd OpenLockFile(const std::string& path) {
    return CUniqueFd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
}

bool LockWithin(int fd, int operation, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Removes a symbolic link at path, holding the folder's own lock so that instances starting
// together take turns: each looks again under it, so none can remove the file another has
// just created and locked. Only a link is ever removed; creating the file never replaces one.
bool RemoveLinkAt(const std::string& path, std::string& failure) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    CUniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd || !LockWithin(folderFd.Get(), LOCK_EX, std::chrono::seconds(2))) {
        failure = "lock " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::unlink(path.c_str()) != 0 &&
        errno != ENOENT) {
        failure = "remove the link " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// $XDG_RUNTIME_DIR when it names a folder.
std::string SessionRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && *runtime != '\0' && ::stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        return runtime;
    }
    return {};
}

CInstanceGuard::~CInstanceGuard() {
    if (m_native != kNone) {
        ::close(static_cast<int>(m_native));
    }
}

CInstanceGuard::Result CInstanceGuard::Acquire(const std::string& path, std::string& failure,
                                               std::string& removedLink) {
    if (m_native != kNone) {
        return Result::Taken;
    }
    CUniqueFd fd = OpenLockFile(path);
    if (!fd && errno == ELOOP) {
        if (!RemoveLinkAt(path, failure)) {
            return Result::Unavailable;
        }
        removedLink = path;
        fd = OpenLockFile(path);
    }
    if (!fd) {
        failure = "open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    int locked;
    while ((locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            return Result::HeldElsewhere;
        }
        failure = "flock " + path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    m_native = fd.Release();
    return Result::Taken;
}

}  // namespace kova
