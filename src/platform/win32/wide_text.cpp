// Widen and Narrow over MultiByteToWideChar and WideCharToMultiByte with the UTF-8 code page.
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace kova {

// Converts between UTF-8 and UTF-16 in two passes, the first measuring and the second filling a
// string of that size. Lengths are passed explicitly, so the text needs no terminator and embedded
// nulls survive. Empty text, or text too long for an int, gives an empty string.
std::wstring Widen(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // With no flags set, malformed UTF-8 is replaced rather than refused.
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(needed > 0 ? static_cast<std::size_t>(needed) : 0, L'\0');
    if (needed > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed);
    }
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // For UTF-8 the last two arguments, the default character and its flag, must be null or the
    // call fails.
    const int needed =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(needed > 0 ? static_cast<std::size_t>(needed) : 0, '\0');
    if (needed > 0) {
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr,
                              nullptr);
    }
    return narrow;
}

}  // namespace kova
