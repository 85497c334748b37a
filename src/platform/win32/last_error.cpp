// The last error number as the thread's last-error value (Winsock's is the same value), and
// its text from FormatMessageW.
#include "platform/last_error.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kova {

int LastErrorNumber() noexcept {
    return static_cast<int>(::GetLastError());
}

void SetLastErrorNumber(int error) noexcept {
    ::SetLastError(static_cast<DWORD>(error));
}

void SetInvalidArgumentError() noexcept {
    ::SetLastError(ERROR_INVALID_PARAMETER);
}

std::string SystemErrorText(int error) {
    LPWSTR text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) {
        return {};
    }
    std::string narrow = Narrow(std::wstring_view(text, length));
    ::LocalFree(text);
    return narrow;
}

}  // namespace kova
