// ReplaceFileWith over CreateFileW with CREATE_NEW beside the file, then MoveFileExW with
// MOVEFILE_REPLACE_EXISTING.
#include "platform/replace_file.h"

#include <windows.h>

#include <cstdio>
#include <random>

#include "platform/win32/file_handles.h"
#include "platform/win32/file_security.h"
#include "platform/win32/handle_writes.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Replaces a file by writing the whole text to a new file in the same folder and then moving that
// over the old name, so the old content stays until the new one is complete. Each attempt draws a
// fresh random suffix for the temporary name. A write or move that fails deletes the temporary
// file again.
std::string RandomSuffix() {
    std::random_device source;
    // Two 32-bit numbers of eight hex digits each, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", source(), source());
    return text;
}

}  // namespace

bool ReplaceFileWith(const std::string& path, const std::string& text) {
    const std::string folder = FolderOf(path);
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A folder that already ends in a slash, such as C:\, gets no second one; '\0' stands for
    // none.
    const char separator = folder.back() == '/' || folder.back() == '\\' ? '\0' : '\\';
    CPrivateSecurity security;
    // CREATE_NEW never opens what is already there (a file, a link): a taken name is retried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temporary = folder;
        if (separator != '\0') {
            temporary += separator;
        }
        // In the folder C:\data, a.ini is written first as C:\data\.a.ini. and 16 hex digits.
        temporary += "." + name + "." + RandomSuffix();
        CUniqueHandle file = OpenUnfollowed(temporary, GENERIC_WRITE | DELETE, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, security.Attributes());
        if (!file) {
            // Only a taken name is worth another suffix; any other error would meet the next
            // attempt too.
            if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return false;
        }
        const bool written = WriteAsMuchAs(file.Get(), text) == text.size();
        // Closed before the move and the delete, which open the file by name and could fail on a
        // handle still open.
        file.Reset();
        const std::wstring wideTemporary = Widen(temporary);
        if (!written || !::MoveFileExW(wideTemporary.c_str(), Widen(path).c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            // Kept for the caller, since DeleteFileW may set an error of its own.
            const DWORD error = ::GetLastError();
            ::DeleteFileW(wideTemporary.c_str());
            ::SetLastError(error);
            return false;
        }
        return true;
    }
    // Reached only when all eight names were taken.
    return false;
}

}  // namespace kova
