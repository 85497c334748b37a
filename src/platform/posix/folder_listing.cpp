// ListFolder over opendir(3), readdir(3) and fstatat(2) without following links.
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <memory>

namespace kova {
namespace {

struct CDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

ListedKind KindOf(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) {
        return ListedKind::Link;
    }
    return S_ISREG(info.st_mode) ? ListedKind::RegularFile : ListedKind::Other;
}

}  // namespace

std::vector<CListedEntry> ListFolder(const std::string& folder,
                                     const std::function<bool(std::string_view)>& wanted) {
    std::vector<CListedEntry> found;
    const std::unique_ptr<DIR, CDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        return found;
    }
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!wanted(name)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;  // gone since the folder was read
        }
        CListedEntry listed;
        listed.m_strName = name;
        listed.m_nWriteTimeNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        listed.m_kind = KindOf(info);
        listed.m_bOwnedByUser = info.st_uid == ::geteuid();
        found.push_back(std::move(listed));
    }
    return found;
}

std::int64_t WallClockNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace kova
