// Asking the file system about names and making, removing and judging folders; links are never
// followed where a name is asked about as a file.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

enum class PathKind { Missing, RegularFile, Other, Failed };

struct CPathFacts {
    PathKind m_kind = PathKind::Missing;
    std::uint64_t m_nSize = 0;  // for a regular file
};

// What path names itself: a link, folder, device, pipe or socket is Other. Missing when it or
// a folder on the way is not there; Failed (the last error number set) for anything else.
CPathFacts LookAtPath(const std::string& path);

// The position of path's last folder separator ('/', on Windows '\\' as well); npos when it has
// none.
std::string::size_type LastSeparator(const std::string& path);

// Whether path is a folder, following links.
bool IsFolder(const std::string& path);

// Whether path is a regular file, following links.
bool IsRegularFile(const std::string& path);

// Makes one folder that only the user may open; true when it was made or something was
// already there under that name.
bool MakeFolder(const std::string& path);

// Makes path and every missing folder above it as MakeFolder does; true when path is a folder
// at the end.
bool MakeFolders(const std::string& path);

// Removes the file (a link itself, never what it points at); false when nothing was removed.
bool RemoveFile(const std::string& path);

enum class FolderTrust { Missing, OtherOwner, OpenToOthers, Own };

// Whether folder is the user's own and only the user may write it. A folder of the user's that
// others may write is made private first; OpenToOthers when that failed. Missing when it is
// not a folder.
FolderTrust TrustFolder(const std::string& folder);

enum class WholeFileRead { Read, Missing, Link, Failed };

// The whole file into text when it is a regular file, never waiting on a FIFO and never
// following a link (Link). ownerOnly: the file and its folder must be writable by their owner
// alone, else Failed. text is empty unless Read.
WholeFileRead ReadWholeFile(const std::string& path, bool ownerOnly, std::string& text);

}  // namespace kova
