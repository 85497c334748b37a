// The account's login name from GetUserNameW; the environment's from USERNAME.
#include "platform/account.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/win32/wide_text.h"

namespace kova {

std::string AccountLoginName() {
    std::vector<wchar_t> buffer(257);  // UNLEN + 1
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        if (::GetUserNameW(buffer.data(), &size)) {
            return Narrow(std::wstring_view(buffer.data(), size > 0 ? size - 1 : 0));
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string EnvironmentLoginName() {
    const wchar_t* value = ::_wgetenv(L"USERNAME");
    return value != nullptr ? Narrow(value) : std::string();
}

}  // namespace kova
