// Listing and reading command files, never following links.
#include "telephony/command_files.h"

#include <algorithm>

#include "foundation/ascii_text.h"
#include "foundation/basic_file.h"
#include "foundation/byte_array.h"
#include "foundation/data_folder.h"
#include "platform/folder_listing.h"

namespace kova {
namespace {

// Turns a folder's contents into an ordered list of candidate command files and fetches the text
// of a chosen one. The name test is handed to the folder listing as its filter, each entry that
// passes is classified, and the list is sorted by write time. Entries that may not be used stay in
// the list with their kind, so that the caller can pass them over and name the reason in its log.
CommandFileKind KindOf(const CListedEntry& entry) {
    if (entry.m_kind == ListedKind::Link) {
        return CommandFileKind::SymbolicLink;
    }
    if (entry.m_kind != ListedKind::RegularFile) {
        return CommandFileKind::NotRegular;
    }
    return entry.m_bOwnedByUser ? CommandFileKind::Usable : CommandFileKind::OtherOwner;
}

}  // namespace

bool IsCommandFileName(std::string_view name) {
    constexpr std::string_view extension = ".kov";
    // At least one character must stand before the extension: "a.kov" passes, ".kov" does not. The
    // size test also covers an empty name before front() and keeps the subtraction below from
    // wrapping.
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
    for (const CListedEntry& entry : ListFolder(folder, IsCommandFileName)) {
        CCommandFile file;
        file.m_strName = entry.m_strName;
        file.m_nWriteTimeNs = entry.m_nWriteTimeNs;
        file.m_kind = KindOf(entry);
        found.push_back(std::move(file));
    }
    // Names are unique within a folder, so the name settles every tie and the order is the same on
    // each listing.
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
    // Without a NUL, find gives npos and the whole text is kept.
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
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as below 0x20, and accented names would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
        }
    }
    return text;
}

std::int64_t FileClockNowNs() {
    return WallClockNowNs();
}

}  // namespace kova
