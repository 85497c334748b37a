// ListFolder over FindFirstFileExW, each entry's owner read from a handle that opens a reparse
// point as itself.
#include "platform/folder_listing.h"

#include <windows.h>

#include <memory>

#include "platform/win32/file_handles.h"
#include "platform/win32/file_security.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Lists the entries of one folder that the caller's filter wants, with kind, write time and
// ownership. Kind and time come from the search data, while ownership needs a handle to each
// entry, so an entry that cannot be opened is left out. Listed times and WallClockNowNs share one
// conversion, which makes them directly comparable.
struct CFindCloser {
    void operator()(HANDLE find) const { ::FindClose(find); }
};

// FILETIME counts 100 ns from 1601-01-01.
constexpr std::int64_t kEpochFrom1601In100Ns = 116'444'736'000'000'000;

std::int64_t NanosecondsSinceEpoch(const FILETIME& time) {
    // The halves are joined by hand because FILETIME is only aligned for 32-bit access.
    // 116444736010000000 ticks lie 10000000 past the epoch, giving 1000000000 ns; earlier times
    // come out negative.
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - kEpochFrom1601In100Ns) * 100;
}

ListedKind KindOf(DWORD attributes) {
    // Tested first, since a link to a folder can carry the directory attribute too and must still
    // be a Link.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return ListedKind::Link;
    }
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0
               ? ListedKind::Other
               : ListedKind::RegularFile;
}

}  // namespace

std::vector<CListedEntry> ListFolder(const std::string& folder,
                                     const std::function<bool(std::string_view)>& wanted) {
    std::vector<CListedEntry> found;
    const bool slashed = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    const std::string prefix = slashed ? folder : folder + "\\";
    WIN32_FIND_DATAW data{};
    const HANDLE first =
        ::FindFirstFileExW(Widen(prefix + "*").c_str(), FindExInfoBasic, &data,
                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (first == INVALID_HANDLE_VALUE) {
        // A folder that cannot be searched looks the same to the caller as one with no wanted
        // entries.
        return found;
    }
    const std::unique_ptr<void, CFindCloser> find(first);
    do {
        std::string name = Narrow(data.cFileName);
        // Filtering by name first spares unwanted entries the cost of an open; continue still runs
        // the loop's FindNextFileW.
        if (!wanted(name)) {
            continue;
        }
        // Opened as itself, so that a link's owner is the link's, never its target's.
        const CUniqueHandle entry =
            OpenUnfollowed(prefix + name, READ_CONTROL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (!entry) {
            continue;  // gone since the folder was read
        }
        CListedEntry listed;
        // Moved only now, as the open above still needed the name.
        listed.m_strName = std::move(name);
        listed.m_nWriteTimeNs = NanosecondsSinceEpoch(data.ftLastWriteTime);
        listed.m_kind = KindOf(data.dwFileAttributes);
        listed.m_bOwnedByUser = OwnedByUser(entry.Get());
        found.push_back(std::move(listed));
    } while (::FindNextFileW(first, &data));
    return found;
}

std::int64_t WallClockNowNs() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return NanosecondsSinceEpoch(now);
}

}  // namespace kova
