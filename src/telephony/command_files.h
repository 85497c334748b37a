// Command files in the data folder: which names count, listing them with what may be done with
// each, the order they are taken in, and reading the bounded prefix that holds the command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kova {

// More than a command needs, little enough that a huge file costs nothing.
inline constexpr std::uint32_t kCommandFileReadLimit = 4096;
// A file written more recently than this may still be being written.
inline constexpr std::int64_t kCommandFileSettleNs = 1'000'000'000;

enum class CommandFileKind {
    Usable,  // a regular file owned by this user
    SymbolicLink,
    NotRegular,  // a folder, pipe, socket or device
    OtherOwner,
};

struct CCommandFile {
    std::string m_strName;            // inside the data folder
    std::int64_t m_nWriteTimeNs = 0;  // last write, nanoseconds since the epoch
    CommandFileKind m_kind = CommandFileKind::Usable;
};

// "*.kov" with the extension in any case; hidden names (a leading ".") are not command files.
bool IsCommandFileName(std::string_view name);

// The folder's command files, oldest first and in name order on equal times; links are not
// followed. A missing or unreadable folder gives nothing, and so does one that is not trusted
// (IsTrustedFolder); entries vanishing meanwhile are left out.
std::vector<CCommandFile> ListCommandFiles(const std::string& folder);

// The command text: at most kCommandFileReadLimit bytes from the start, up to the first NUL.
// Throws CGeneralException when the file cannot be opened or read.
std::string ReadCommandFile(const std::string& path);

// "Usable" files are read; the others are described in a log line by this text.
const char* CommandFileKindText(CommandFileKind kind);

// The name with control characters made "?", fit for one log line.
std::string LoggableFileName(std::string_view name);

// Now, in the clock of files' write times.
std::int64_t FileClockNowNs();

}  // namespace kova
