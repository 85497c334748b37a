// CBasicFile over the platform's open file, its failures carrying the system's last error.
#include "foundation/basic_file.h"

#include <utility>

#include "foundation/file_manager.h"
#include "foundation/general_exception.h"
#include "platform/last_error.h"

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
    if (!m_file.Open(m_strName, mode == 1)) {
        ThrowLastError(SystemCallFailed, "CBasicFile::Open", "CreateFile failed-file=" + m_strName);
    }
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
        const long n = m_file.Read(block + done, count - done);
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
    static constexpr COpenFile::From kFrom[] = {COpenFile::From::Start, COpenFile::From::Current,
                                                COpenFile::From::End};
    if (method < 0 || method > 2) {
        SetInvalidArgumentError();
        ThrowLastError(SystemCallFailed, "CBasicFile::Move",
                       "SetFilePointer failed-file=" + m_strName);
    }
    if (!m_file.Move(distance, kFrom[method])) {
        ThrowLastError(SystemCallFailed, "CBasicFile::Move",
                       "SetFilePointer failed-file=" + m_strName);
    }
}

void CBasicFile::Close() {
    m_nState = Closed;
    if (!m_file.Close()) {
        ThrowLastError(SystemCallFailed, "CBasicFile::Close",
                       "CloseHandle failed-file=" + m_strName);
    }
}

}  // namespace kova
