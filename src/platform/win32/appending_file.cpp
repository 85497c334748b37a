// CAppendingFile over a handle opened with FILE_APPEND_DATA alone, so that each write goes to
// the file's end in one piece whoever else appends.
#include "platform/appending_file.h"

#include <windows.h>

#include <utility>

#include "platform/win32/file_handles.h"
#include "platform/win32/file_security.h"
#include "platform/win32/handle_writes.h"

namespace kova {
namespace {

HANDLE HandleOf(std::intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

}  // namespace

CAppendingFile CAppendingFile::Open(const std::string& path) noexcept {
    CPrivateSecurity security;
    CUniqueHandle file = OpenUnfollowed(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, security.Attributes());
    if (!file) {
        return CAppendingFile();
    }
    if (!IsPlainFile(file.Get())) {
        ::SetLastError(ERROR_CANT_ACCESS_FILE);
        return CAppendingFile();
    }
    return CAppendingFile(reinterpret_cast<std::intptr_t>(file.Release()));
}

CAppendingFile::CAppendingFile(CAppendingFile&& other) noexcept
    : m_native(std::exchange(other.m_native, kNone)) {}

CAppendingFile& CAppendingFile::operator=(CAppendingFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_native = std::exchange(other.m_native, kNone);
    }
    return *this;
}

CAppendingFile::~CAppendingFile() {
    Close();
}

void CAppendingFile::Close() noexcept {
    if (m_native != kNone) {
        ::CloseHandle(HandleOf(std::exchange(m_native, kNone)));
    }
}

bool CAppendingFile::StillNamed() const {
    // A deleted file that is still open keeps its name only until the last handle goes, as
    // "delete pending"; a rename over it deletes it the same way.
    FILE_STANDARD_INFO info{};
    return m_native != kNone &&
           ::GetFileInformationByHandleEx(HandleOf(m_native), FileStandardInfo, &info,
                                          sizeof info) &&
           info.NumberOfLinks > 0 && !info.DeletePending;
}

bool CAppendingFile::IsNamedBy(const std::string& path) const {
    BY_HANDLE_FILE_INFORMATION opened{};
    BY_HANDLE_FILE_INFORMATION named{};
    if (m_native == kNone || !::GetFileInformationByHandle(HandleOf(m_native), &opened)) {
        return false;
    }
    // A link planted in the log's place is opened as itself, so it is another file.
    const CUniqueHandle file = OpenUnfollowed(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING);
    return file && ::GetFileInformationByHandle(file.Get(), &named) &&
           opened.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           opened.nFileIndexHigh == named.nFileIndexHigh &&
           opened.nFileIndexLow == named.nFileIndexLow;
}

std::size_t CAppendingFile::WriteAsMuchAs(const std::string& text) const {
    return m_native == kNone ? 0 : kova::WriteAsMuchAs(HandleOf(m_native), text);
}

std::size_t WriteToStandardError(const std::string& text) {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error != nullptr && error != INVALID_HANDLE_VALUE && !::GetConsoleMode(error, &mode)) {
        return WriteAsMuchAs(error, text);  // a pipe or file: as much as it took
    }
    return WriteTextTo(error, text) ? text.size() : 0;
}

}  // namespace kova
