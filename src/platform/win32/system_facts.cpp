// The system facts from RtlGetVersion (which, unlike GetVersionExW, is not capped by the
// program's manifest), GetModuleFileNameW and GetFinalPathNameByHandleW; broken pipes need
// nothing, since Windows has no signal for them.
#include "platform/system_facts.h"

#include <windows.h>

#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);

// "\\?\C:\..." back to "C:\...", "\\?\UNC\server\..." to "\\server\...".
std::wstring WithoutLongPrefix(std::wstring path) {
    // Tested first, because a UNC path also begins with the shorter prefix and would come out as
    // UNC\server\...
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        // The prefix has eight characters; cutting seven keeps its last backslash, and the one
        // added in front makes the two that a server name needs.
        return L"\\" + path.substr(7);
    }
    return path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path;
}

}  // namespace

// Major, minor and build number joined by dots, as in 10.0.19045; empty when the function is not
// found or reports a failure.
std::string SystemRelease() {
    // ntdll is loaded in every Windows process, and GetModuleHandleW adds no reference, so there
    // is nothing to free.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto getVersion =
        ntdll != nullptr ? reinterpret_cast<RtlGetVersionCall>(
                               reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
                         : nullptr;
    OSVERSIONINFOW version{};
    // The call reads this size to know which structure it was given, so it is set beforehand.
    version.dwOSVersionInfoSize = sizeof version;
    if (getVersion == nullptr || getVersion(&version) != 0) {
        return {};
    }
    return std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion) +
           "." + std::to_string(version.dwBuildNumber);
}

// Tries again with a doubled buffer until the path fits; empty on failure.
std::string ProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A path that does not fit is cut off and the buffer's full size returned, so only a
        // smaller length means a whole path.
        if (length < buffer.size()) {
            return Narrow(std::wstring_view(buffer.data(), length));
        }
        // Windows paths end at about 32767 characters. Doubling from 260 reaches 33280 at the
        // eighth size, and the loop gives up if even that is too small.
        if (buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Opens what the path leads to, following links, and asks the system for the name of what was
// opened. Whenever a step fails, the caller gets its own path back unchanged.
std::string ResolvedPath(const std::string& path) {
    // Backup semantics let a folder be opened as well; asking for attributes only, with full
    // sharing, keeps out of the way of other users of the file.
    const CUniqueHandle file(::CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
    if (!file) {
        return path;
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = ::GetFinalPathNameByHandleW(file.Get(), buffer.data(),
                                               static_cast<DWORD>(buffer.size()), 0);
    // When the buffer is too small, the length is the size needed with the terminator; on success
    // it leaves the terminator out.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file.Get(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), 0);
    }
    // Checked again, since the file may have been renamed to a longer path between the two calls.
    if (length == 0 || length >= buffer.size()) {
        return path;
    }
    return Narrow(WithoutLongPrefix(std::wstring(buffer.data(), length)));
}

void IgnoreBrokenPipes() {}

// GetUserDefaultLocaleName says "de-DE"; the documented form, as on POSIX systems, is "de_DE".
std::string UserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    // The length counts the terminator: 0 is a failure, 1 an empty name, and 6 stands for the five
    // characters of de-DE.
    if (length <= 1) {
        return {};
    }
    std::string text = Narrow(std::wstring_view(name, static_cast<std::size_t>(length - 1)));
    // Replaces every hyphen, so zh-Hans-CN becomes zh_Hans_CN.
    for (char& c : text) {
        if (c == '-') {
            c = '_';
        }
    }
    return text;
}

}  // namespace kova
