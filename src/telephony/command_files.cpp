// Listing and reading command files with lstat and O_NOFOLLOW, never following links.
#include "telephony/command_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "foundation/ascii_text.h"
#include "foundation/basic_file.h"
#include "foundation/byte_array.h"
#include "foundation/data_folder.h"

namespace kova {
namespace {

struct CDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

CommandFileKind KindOf(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) {
        return CommandFileKind::SymbolicLink;
    }
    if (!S_ISREG(info.st_mode)) {
        return CommandFileKind::NotRegular;
    }
    return info.st_uid == ::geteuid() ? CommandFileKind::Usable : CommandFileKind::OtherOwner;
}

}  // namespace

bool IsCommandFileName(std::string_view name) {
    constexpr std::string_view extension = ".kov";
    if (name.size() <= extension.size() || name.front() == '.') {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - extension.size());
    return EqualsIgnoringAsciiCase(tail, extension);
}

std::vector<CCommandFile> ListCommandFiles(const std::string& folder) {
    std::vector<CCommandFile> found;
    if (!IsTrustedFolder(folder)) {
        // Anyone who may write there could give commands in the agent's name.
        return found;
    }
    const std::unique_ptr<DIR, CDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        return found;
    }
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (!IsCommandFileName(name)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;  // gone since the folder was read
        }
        CCommandFile file;
        file.m_strName = name;
        file.m_nWriteTimeNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        file.m_kind = KindOf(info);
        found.push_back(std::move(file));
    }
    std::sort(found.begin(), found.end(), [](const CCommandFile& a, const CCommandFile& b) {
        return a.m_nWriteTimeNs != b.m_nWriteTimeNs ? a.m_nWriteTimeNs < b.m_nWriteTimeNs
                                                    : a.m_strName < b.m_strName;
    });
    return found;
}

std::string ReadCommandFile(const std::string& path) {
    CBasicFile file(path);
    file.Open(0, 0);
    CByteArray bytes;
    file.Move(0, 0);
    file.Read(bytes, std::min(file.GetSize(), kCommandFileReadLimit));
    file.Close();
    const char* data = reinterpret_cast<const char*>(bytes.Data());
    std::string text(data, bytes.GetSize());
    return text.substr(0, text.find('\0'));
}

const char* CommandFileKindText(CommandFileKind kind) {
    switch (kind) {
        case CommandFileKind::Usable:
            return "a regular file";
        case CommandFileKind::SymbolicLink:
            return "a symbolic link";
        case CommandFileKind::NotRegular:
            return "not a regular file";
        case CommandFileKind::OtherOwner:
            return "owned by another user";
    }
    return "not a regular file";
}

std::string LoggableFileName(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return text;
}

std::int64_t FileClockNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace kova
