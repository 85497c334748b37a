// Listing the names in one folder with what each is, who owns it and when it was written,
// without following links; and the wall clock those write times are read against.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

enum class ListedKind { RegularFile, Link, Other };

struct CListedEntry {
    std::string m_strName;
    std::int64_t m_nWriteTimeNs = 0;  // since the epoch
    ListedKind m_kind = ListedKind::Other;
    bool m_bOwnedByUser = false;  // the running user owns it
};

// The entries of folder whose names wanted accepts, in no particular order; one that goes
// between the listing and the look is left out. Empty when the folder cannot be read.
std::vector<CListedEntry> ListFolder(const std::string& folder,
                                     const std::function<bool(std::string_view)>& wanted);

// The wall clock in nanoseconds since the epoch, as write times are kept.
std::int64_t WallClockNowNs();

}  // namespace kova
