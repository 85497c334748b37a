// Paths between the Windows tests under Wine and the Linux programs they start.
#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kova::test {

inline std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The Linux path of a Windows one, for a Linux program's arguments (Wine's own export).
inline std::string UnixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) {
        throw std::runtime_error("not under Wine: no Linux path for " + windowsPath);
    }
    char* unix = toUnix(FsPath(windowsPath).wstring().c_str());
    if (unix == nullptr) {
        throw std::runtime_error("no Linux path for " + windowsPath);
    }
    std::string path(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return path;
}

}  // namespace kova::test
