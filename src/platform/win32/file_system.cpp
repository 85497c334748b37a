// The file-system questions over GetFileAttributesExW, CreateFileW and CreateDirectoryW; the
// owner and others' write access from the security descriptor.
#include "platform/file_system.h"

#include <windows.h>

#include "platform/win32/file_handles.h"
#include "platform/win32/file_security.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Answers questions about paths and makes, removes and reads files through Win32 calls. Two ways
// of looking run side by side: LookAtPath and ReadWholeFile stop at a reparse point and report it,
// while IsFolder, IsRegularFile and TrustFolder open what the path leads to. MakeFolders builds on
// MakeFolder and checks the end result with IsFolder. Access decisions are made on open handles
// passed to the security helpers, and no state is kept between calls.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// A folder (or a file) opened as what path leads to, reparse points followed.
CUniqueHandle OpenFolder(const std::string& path, DWORD access) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory; sharing everything
    // keeps this brief look from blocking other users of the folder.
    return CUniqueHandle(::CreateFileW(
        Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The attributes of what path leads to, reparse points followed; false when it leads nowhere.
bool FollowedAttributes(const std::string& path, DWORD& attributes) {
    const CUniqueHandle opened = OpenFolder(path, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!opened || !::GetFileInformationByHandle(opened.Get(), &info)) {
        return false;
    }
    attributes = info.dwFileAttributes;
    // Devices and pipes can be opened by path too, so only disk objects count; attributes has been
    // written by then, so callers must test the result first.
    return ::GetFileType(opened.Get()) == FILE_TYPE_DISK;
}

// Where the folders of path start: after "C:\", "\\server\share\" or a leading slash.
std::size_t RootLength(const std::string& path) {
    // "C:\x" gives 3, but the drive-relative "C:x" gives 2.
    if (path.size() >= 2 && path[1] == ':') {
        return path.size() > 2 && (path[2] == '\\' || path[2] == '/') ? 3 : 2;
    }
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/')) {
        // For "\\server\share\x" the separators found are at 8 and 14, so the result is 15; with
        // nothing after the share, the whole path is root.
        std::size_t share = path.find_first_of("/\\", 2);
        share = share == std::string::npos ? share : path.find_first_of("/\\", share + 1);
        return share == std::string::npos ? path.size() : share + 1;
    }
    return !path.empty() && (path[0] == '\\' || path[0] == '/') ? 1 : 0;
}

}  // namespace

CPathFacts LookAtPath(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    // The attributes of a reparse point itself: it is reported, not followed.
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &info)) {
        return {IsMissingError(::GetLastError()) ? PathKind::Missing : PathKind::Failed, 0};
    }
    // Widened before the shift, since a 32-bit value cannot be shifted by 32: high 1 and low 5
    // give 4294967301.
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return {(info.dwFileAttributes & kNotPlain) != 0 ? PathKind::Other : PathKind::RegularFile,
            size};
}

std::string::size_type LastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

bool IsFolder(const std::string& path) {
    DWORD attributes = 0;
    return FollowedAttributes(path, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsRegularFile(const std::string& path) {
    DWORD attributes = 0;
    // A link to a regular file passes here, whereas LookAtPath reports the link as Other.
    return FollowedAttributes(path, attributes) &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool MakeFolder(const std::string& path) {
    CPrivateSecurity security;
    // An existing name counts as success, even a file's, and keeps the access it has.
    return ::CreateDirectoryW(Widen(path).c_str(), security.Attributes()) ||
           ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool MakeFolders(const std::string& path) {
    if (IsFolder(path)) {
        return true;
    }
    // Makes each parent in turn, starting past the root, which cannot be created: "C:\a\b" makes
    // "C:\a" here and "C:\a\b" after the loop.
    for (std::size_t slash = path.find_first_of("/\\", RootLength(path));
         slash != std::string::npos; slash = path.find_first_of("/\\", slash + 1)) {
        if (!MakeFolder(path.substr(0, slash))) {
            return false;
        }
    }
    // MakeFolder also accepts an existing file, so IsFolder has the last word.
    return MakeFolder(path) && IsFolder(path);
}

bool RemoveFile(const std::string& path) {
    // DeleteFileW removes a symbolic link itself, never its target.
    return ::DeleteFileW(Widen(path).c_str()) != FALSE;
}

FolderTrust TrustFolder(const std::string& folder) {
    const CUniqueHandle looked = OpenFolder(folder, READ_CONTROL | FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!looked || !::GetFileInformationByHandle(looked.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FolderTrust::Missing;
    }
    // Ownership is settled before any repair, so another owner's folder never has its access
    // rewritten.
    if (!OwnedByUser(looked.Get())) {
        return FolderTrust::OtherOwner;
    }
    if (OthersMayWrite(looked.Get())) {
        // WRITE_DAC needs a fresh handle, as the first was opened for reading only; it is
        // requested only when the access must change.
        const CUniqueHandle changed = OpenFolder(folder, READ_CONTROL | WRITE_DAC);
        if (!changed || !MakePrivate(changed.Get())) {
            return FolderTrust::OpenToOthers;
        }
    }
    return FolderTrust::Own;
}

WholeFileRead ReadWholeFile(const std::string& path, bool ownerOnly, std::string& text) {
    text.clear();
    const CUniqueHandle file = OpenUnfollowed(path, GENERIC_READ | READ_CONTROL, OPEN_EXISTING);
    if (!file) {
        return IsMissingError(::GetLastError()) ? WholeFileRead::Missing : WholeFileRead::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Tested before IsPlainFile so that a link is told apart from other failures.
    if (::GetFileInformationByHandle(file.Get(), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return WholeFileRead::Link;
    }
    if (!IsPlainFile(file.Get())) {
        return WholeFileRead::Failed;
    }
    if (ownerOnly) {
        // The folder counts as well, because whoever may write there could replace the file; a
        // folder that cannot be opened refuses the read.
        const CUniqueHandle folder = OpenFolder(FolderOf(path), READ_CONTROL);
        if (OthersMayWrite(file.Get()) || !folder || OthersMayWrite(folder.Get())) {
            return WholeFileRead::Failed;
        }
    }
    char chunk[8192];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr)) {
            // Drops the chunks already gathered, so a failed read never hands back part of a file.
            text.clear();
            return WholeFileRead::Failed;
        }
        if (got == 0) {
            return WholeFileRead::Read;
        }
        text.append(chunk, got);
    }
}

}  // namespace kova
