// Asking the file system about names, never following links.
#include "foundation/file_manager.h"

#include "foundation/general_exception.h"
#include "platform/file_system.h"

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
    const CPathFacts facts = LookAtPath(name);
    if (facts.m_kind == PathKind::Missing) {
        return false;
    }
    if (facts.m_kind == PathKind::Failed) {
        ThrowLastError(SystemCallFailed, "CFileManager::DoesFileExist",
                       "GetFileAttributes failed-file=" + name);
    }
    // Links, folders, devices, pipes and sockets are not plain files.
    return facts.m_kind == PathKind::RegularFile && !IsHiddenName(name);
}

std::uint32_t CFileManager::GetFileSize(const std::string& name, std::uint64_t& size) const {
    const CPathFacts facts = LookAtPath(name);
    if (facts.m_kind == PathKind::Missing || facts.m_kind == PathKind::Failed) {
        ThrowLastError(SystemCallFailed, "CFileManager::GetFileSize",
                       "GetFileAttributes failed-file=" + name);
    }
    size = facts.m_nSize;
    return static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
}

std::uint32_t CFileManager::GetFileSize(const std::string& name) const {
    std::uint64_t size = 0;
    return GetFileSize(name, size);
}

}  // namespace kova
