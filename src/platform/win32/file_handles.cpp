// OpenUnfollowed and IsPlainFile over CreateFileW, GetFileType and GetFileInformationByHandle.
#include "platform/win32/file_handles.h"

#include "platform/win32/wide_text.h"

namespace kova {

CUniqueHandle OpenUnfollowed(const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                             SECURITY_ATTRIBUTES* security) {
    return CUniqueHandle(::CreateFileW(
        Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        security, disposition, flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool IsPlainFile(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsMissingError(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    // "C:\name" keeps its root's slash: "C:" alone is the drive's current folder.
    const bool root = slash == 0 || (slash == 2 && path[1] == ':');
    return path.substr(0, root ? slash + 1 : slash);
}

}  // namespace kova
