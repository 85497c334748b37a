// CBasicFile on POSIX descriptors, errno standing for the system's last error.
#include "foundation/basic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "foundation/file_manager.h"
#include "foundation/general_exception.h"

namespace kova {
namespace {

// Hands the target's raw block back however the read ends.
class CBlockGuard {
  public:
    explicit CBlockGuard(CByteArray& target) : m_target(target) {}
    CBlockGuard(const CBlockGuard&) = delete;
    CBlockGuard& operator=(const CBlockGuard&) = delete;
    ~CBlockGuard() { m_target.ReleaseBuffer(); }

  private:
    CByteArray& m_target;
};

}  // namespace

CBasicFile::CBasicFile(std::string name) : m_strName(std::move(name)) {}

CBasicFile::~CBasicFile() {
    try {
        Close();
    } catch (...) {
    }
}

void CBasicFile::Open(int mode, int /*shareFlag*/) {
    if (m_nState != Closed) {
        ThrowGeneral(PreconditionFailed, "CBasicFile::Open", "File open-file=" + m_strName);
    }
    // Without O_NONBLOCK a pipe dropped under a file's name would hang the opener.
    const int access = mode == 1 ? O_RDWR : O_RDONLY;
    const int fd = ::open(m_strName.c_str(), access | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        ThrowLastError(SystemCallFailed, "CBasicFile::Open", "CreateFile failed-file=" + m_strName);
    }
    m_hFile = fd;
    m_nState = mode != 0 ? OpenReadWrite : OpenRead;
}

std::uint32_t CBasicFile::GetSize() {
    return WithContext("CBasicFile::GetSize", [&]() -> std::uint32_t {
        const CFileManager files;
        return files.DoesFileExist(m_strName) ? files.GetFileSize(m_strName) : 0;
    });
}

void CBasicFile::Load(CByteArray& target) {
    WithContext("CBasicFile::Load", [&] {
        Move(0, 0);
        Read(target, GetSize());
    });
}

void CBasicFile::Read(CByteArray& target, std::uint32_t count) {
    if (m_nState == Closed) {
        ThrowGeneral(PreconditionFailed, "CBasicFile::Load", "File not open-file=" + m_strName);
    }
    // A block left out earlier would have the old size; fold it back before resizing.
    target.ReleaseBuffer();
    target.SetSize(count);
    if (count == 0) {
        return;
    }
    const CBlockGuard guard(target);
    std::uint8_t* block = target.GetBuffer();
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, block + done, count - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ThrowLastError(SystemCallFailed, "CBasicFile::Load",
                           "ReadFile failed-file=" + m_strName);
        }
        if (n == 0) {
            ThrowGeneral(UnexpectedResult, "CBasicFile::Load",
                         "ReadFile didnt read expected size-file=" + m_strName);
        }
        done += static_cast<std::uint32_t>(n);
    }
}

void CBasicFile::Move(std::int32_t distance, int method) {
    if (m_nState == Closed) {
        ThrowGeneral(PreconditionFailed, "CBasicFile::Move", "File not open-file=" + m_strName);
    }
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (method < 0 || method > 2) {
        errno = EINVAL;
        ThrowLastError(SystemCallFailed, "CBasicFile::Move",
                       "SetFilePointer failed-file=" + m_strName);
    }
    if (::lseek(m_hFile, distance, kWhence[method]) < 0) {
        ThrowLastError(SystemCallFailed, "CBasicFile::Move",
                       "SetFilePointer failed-file=" + m_strName);
    }
}

void CBasicFile::Close() {
    if (m_hFile < 0) {
        m_nState = Closed;
        return;
    }
    // Linux releases the descriptor even when close reports an error, so it is forgotten
    // either way: keeping it could later close a descriptor someone else was given.
    const int fd = std::exchange(m_hFile, -1);
    m_nState = Closed;
    if (::close(fd) != 0 && errno != EINTR) {
        ThrowLastError(SystemCallFailed, "CBasicFile::Close",
                       "CloseHandle failed-file=" + m_strName);
    }
}

}  // namespace kova
