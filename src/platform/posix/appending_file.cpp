// CAppendingFile over a descriptor opened with O_APPEND, so that lines from every thread and
// process never interleave.
#include "platform/appending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/writable_file.h"
#include "platform/posix/write_all.h"

namespace kova {

CAppendingFile CAppendingFile::Open(const std::string& path) noexcept {
    CUniqueFd file = OpenRegularFileForWriting(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    return file ? CAppendingFile(file.Release()) : CAppendingFile();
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
        ::close(static_cast<int>(std::exchange(m_native, kNone)));
    }
}

bool CAppendingFile::StillNamed() const {
    struct stat opened {};
    return ::fstat(static_cast<int>(m_native), &opened) == 0 && opened.st_nlink > 0;
}

bool CAppendingFile::IsNamedBy(const std::string& path) const {
    // lstat: a link planted in the log's place is not the log.
    struct stat opened {};
    struct stat named {};
    return m_native != kNone && ::fstat(static_cast<int>(m_native), &opened) == 0 &&
           ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

std::size_t CAppendingFile::WriteAsMuchAs(const std::string& text) const {
    return m_native == kNone ? 0 : kova::WriteAsMuchAs(static_cast<int>(m_native), text);
}

std::size_t WriteToStandardError(const std::string& text) {
    return WriteAsMuchAs(STDERR_FILENO, text);
}

}  // namespace kova
