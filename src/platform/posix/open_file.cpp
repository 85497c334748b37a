// COpenFile over open(2), read(2), lseek(2) and close(2).
#include "platform/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kova {

COpenFile::~COpenFile() {
    Close();
}

bool COpenFile::Open(const std::string& path, bool forWriting) {
    Close();
    // Without O_NONBLOCK a pipe dropped under a file's name would hang the opener.
    const int access = forWriting ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    m_native = fd;
    return true;
}

long COpenFile::Read(std::uint8_t* block, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(m_native), block, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long>(n);
    }
}

bool COpenFile::Move(std::int32_t distance, From from) {
    const int whence = from == From::Start ? SEEK_SET : from == From::Current ? SEEK_CUR : SEEK_END;
    return ::lseek(static_cast<int>(m_native), distance, whence) >= 0;
}

bool COpenFile::Close() {
    if (m_native == kNone) {
        return true;
    }
    // Linux releases the descriptor even when close reports an error, so it is forgotten
    // either way: keeping it could later close a descriptor someone else was given.
    const int fd = static_cast<int>(std::exchange(m_native, kNone));
    return ::close(fd) == 0 || errno == EINTR;
}

}  // namespace kova
