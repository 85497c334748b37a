// The file-system questions over lstat(2), stat(2), mkdir(2) and unlink(2).
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/unique_fd.h"

namespace kova {
namespace {

bool WritableByOthers(mode_t mode) {
    return (mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

CPathFacts LookAtPath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return {errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Failed, 0};
    }
    if (!S_ISREG(info.st_mode)) {
        return {PathKind::Other, static_cast<std::uint64_t>(info.st_size)};
    }
    return {PathKind::RegularFile, static_cast<std::uint64_t>(info.st_size)};
}

std::string::size_type LastSeparator(const std::string& path) {
    return path.rfind('/');
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MakeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool MakeFolders(const std::string& path) {
    if (IsFolder(path)) {
        return true;
    }
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (!MakeFolder(path.substr(0, slash))) {
            return false;
        }
    }
    return MakeFolder(path) && IsFolder(path);
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

FolderTrust TrustFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return FolderTrust::Missing;
    }
    if (info.st_uid != ::geteuid()) {
        return FolderTrust::OtherOwner;
    }
    if (WritableByOthers(info.st_mode) && ::chmod(folder.c_str(), 0700) != 0) {
        return FolderTrust::OpenToOthers;
    }
    return FolderTrust::Own;
}

WholeFileRead ReadWholeFile(const std::string& path, bool ownerOnly, std::string& text) {
    text.clear();
    CUniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (file.Get() < 0) {
        if (errno == ELOOP) {
            return WholeFileRead::Link;
        }
        return errno == ENOENT || errno == ENOTDIR ? WholeFileRead::Missing : WholeFileRead::Failed;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return WholeFileRead::Failed;
    }
    if (ownerOnly) {
        struct stat folder {};
        if (WritableByOthers(info.st_mode) || ::stat(FolderOf(path).c_str(), &folder) != 0 ||
            WritableByOthers(folder.st_mode)) {
            return WholeFileRead::Failed;
        }
    }
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(file.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            text.clear();
            return WholeFileRead::Failed;
        }
        if (n == 0) {
            return WholeFileRead::Read;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace kova
