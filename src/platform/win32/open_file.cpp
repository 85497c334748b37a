// COpenFile over CreateFileW, ReadFile, SetFilePointerEx and CloseHandle.
#include "platform/open_file.h"

#include <windows.h>

#include <utility>

#include "platform/win32/file_handles.h"

namespace kova {
namespace {

HANDLE HandleOf(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

}  // namespace

COpenFile::~COpenFile() {
    Close();
}

bool COpenFile::Open(const std::string& path, bool forWriting) {
    Close();
    const DWORD access = forWriting ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    CUniqueHandle file = OpenUnfollowed(path, access, OPEN_EXISTING);
    if (!file) {
        return false;
    }
    // A link, folder, pipe or device under a file's name is not read through.
    if (!IsPlainFile(file.Get())) {
        ::SetLastError(ERROR_CANT_ACCESS_FILE);
        return false;
    }
    m_native = reinterpret_cast<std::intptr_t>(file.Release());
    return true;
}

long COpenFile::Read(std::uint8_t* block, std::size_t count) {
    const DWORD asked = count > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(count);
    DWORD got = 0;
    if (!::ReadFile(HandleOf(m_native), block, asked, &got, nullptr)) {
        return -1;
    }
    return static_cast<long>(got);
}

bool COpenFile::Move(std::int32_t distance, From from) {
    const DWORD method = from == From::Start     ? FILE_BEGIN
                         : from == From::Current ? FILE_CURRENT
                                                 : FILE_END;
    LARGE_INTEGER by{};
    by.QuadPart = distance;
    LARGE_INTEGER at{};
    // A move before the start fails on POSIX; SetFilePointerEx would also refuse it.
    return ::SetFilePointerEx(HandleOf(m_native), by, &at, method) != FALSE;
}

bool COpenFile::Close() {
    if (m_native == kNone) {
        return true;
    }
    return ::CloseHandle(HandleOf(std::exchange(m_native, kNone))) != FALSE;
}

}  // namespace kova
