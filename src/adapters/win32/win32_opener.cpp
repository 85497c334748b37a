// ShellExecuteExW with the "open" verb; the shell's own error box is kept away, the log says it.
#include "adapters/win32/win32_opener.h"

#include <utility>

#include "foundation/diagnostic_log.h"
#include "platform/win32/wide_text.h"

namespace kova {

CWin32Opener::CWin32Opener()
    : m_launch([](SHELLEXECUTEINFOW& request) { return ShellExecuteExW(&request) != FALSE; }) {}

void CWin32Opener::Open(const std::string& target) {
    const std::wstring file = Widen(target);
    SHELLEXECUTEINFOW request = {};
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = L"open";
    request.lpFile = file.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (!m_launch(request)) {
        const DWORD error = GetLastError();
        AppendLog("CWin32Opener::Open. No viewer opened " + target + " (error " +
                  std::to_string(error) + ")");
    }
}

}  // namespace kova
