// Asking the file system about names, with lstat so that links are never followed.
#include "foundation/file_manager.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/general_exception.h"

namespace kova {
namespace {

// Answers whether a name is a plain, non-hidden file and how large it is, from a single lstat per
// question; a name counts as hidden when its last path component starts with a dot.
bool IsHiddenName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return start < name.size() && name[start] == '.';
}

}  // namespace

bool CFileManager::DoesFileExist(const std::string& name) const {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) {
        // Only a missing name or a non-folder within the path means "no"; other failures, such as
        // a denied search permission, go to ThrowLastError.
        if (errno == ENOENT || errno == ENOTDIR) {
            return false;
        }
        ThrowLastError(SystemCallFailed, "CFileManager::DoesFileExist",
                       "GetFileAttributes failed-file=" + name);
    }
    // Links, folders, devices, pipes and sockets are not plain files.
    return S_ISREG(info.st_mode) && !IsHiddenName(name);
}

std::uint32_t CFileManager::GetFileSize(const std::string& name, std::uint64_t& size) const {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) {
        ThrowLastError(SystemCallFailed, "CFileManager::GetFileSize",
                       "GetFileAttributes failed-file=" + name);
    }
    size = static_cast<std::uint64_t>(info.st_size);
    // The return value holds just the low 32 bits, so a size of 4294967301 returns 5; the full
    // size is in the size argument.
    return static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
}

std::uint32_t CFileManager::GetFileSize(const std::string& name) const {
    std::uint64_t size = 0;
    return GetFileSize(name, size);
}

}  // namespace kova
