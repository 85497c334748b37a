// The instance guard as a named mutex in the session's namespace ("Local\"), named by the
// guard's file name: the system removes it when the last instance holding it ends.
#include "platform/instance_guard.h"

#include <windows.h>

#include "platform/last_error.h"
#include "platform/win32/file_security.h"
#include "platform/win32/wide_text.h"

namespace kova {

// The session's namespace holds the guard itself, so no folder is needed.
std::string SessionRuntimeFolder() {
    return {};
}

CInstanceGuard::~CInstanceGuard() {
    if (m_native != kNone) {
        ::CloseHandle(reinterpret_cast<HANDLE>(m_native));
    }
}

CInstanceGuard::Result CInstanceGuard::Acquire(const std::string& path, std::string& failure,
                                               std::string& /*removedLink*/) {
    if (m_native != kNone) {
        return Result::Taken;
    }
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name =
        "Local\\" + (slash == std::string::npos ? path : path.substr(slash + 1));
    CPrivateSecurity security;
    const HANDLE mutex = ::CreateMutexW(security.Attributes(), FALSE, Widen(name).c_str());
    const DWORD error = ::GetLastError();
    if (mutex == nullptr) {
        // Another user's object of that name in this session is not ours to share.
        failure = "CreateMutexW " + name + ": " + SystemErrorText(static_cast<int>(error));
        return error == ERROR_ACCESS_DENIED ? Result::HeldElsewhere : Result::Unavailable;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return Result::HeldElsewhere;
    }
    m_native = reinterpret_cast<std::intptr_t>(mutex);
    return Result::Taken;
}

}  // namespace kova
