// MessageBoxW for the message-box port: its answers are the port's.
#include "adapters/win32/win32_message_boxes.h"

#include <string_view>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

UINT IconStyle(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return MB_ICONINFORMATION;
        case BoxIcon::Warning:
            return MB_ICONWARNING;
        case BoxIcon::Question:
            return MB_ICONQUESTION;
        case BoxIcon::Error:
            return MB_ICONERROR;
        case BoxIcon::None:
            break;
    }
    return 0;
}

UINT ButtonStyle(BoxButtons buttons) {
    switch (buttons) {
        case BoxButtons::OkCancel:
            return MB_OKCANCEL;
        case BoxButtons::YesNo:
            return MB_YESNO;
        case BoxButtons::Ok:
            break;
    }
    return MB_OK;
}

BOOL CALLBACK FindShownTopmost(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool AnyTopmostWindowShown() {
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), &FindShownTopmost, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The guard whose box is still to come on this thread.
thread_local CBoxAboveOurTopmostWindows* t_pAwaitingBox = nullptr;

}  // namespace

HWND BoxOwner(HWND mainWindow) {
    HWND active = GetActiveWindow();
    return active != nullptr ? active : mainWindow;
}

CBoxAboveOurTopmostWindows::CBoxAboveOurTopmostWindows() : m_pOuter(t_pAwaitingBox) {
    t_pAwaitingBox = nullptr;
    if (AnyTopmostWindowShown()) {
        m_hook = SetWindowsHookExW(WH_CBT, &WatchActivation, nullptr, GetCurrentThreadId());
        t_pAwaitingBox = this;
    }
}

CBoxAboveOurTopmostWindows::~CBoxAboveOurTopmostWindows() {
    if (m_hook != nullptr) {
        UnhookWindowsHookEx(m_hook);
    }
    t_pAwaitingBox = m_pOuter;
}

LRESULT CALLBACK CBoxAboveOurTopmostWindows::WatchActivation(int code, WPARAM wParam,
                                                             LPARAM lParam) {
    if (code == HCBT_ACTIVATE && t_pAwaitingBox != nullptr) {
        auto* window = reinterpret_cast<HWND>(wParam);
        wchar_t className[8] = {};
        GetClassNameW(window, className, 8);
        if (std::wstring_view(className) == L"#32770") {
            t_pAwaitingBox = nullptr;
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

int CWin32MessageBoxes::ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                                BoxButtons buttons) {
    const CBoxAboveOurTopmostWindows above;
    // The box's answers (IDOK, IDCANCEL, IDYES, IDNO) are the port's own numbers.
    const int answer =
        MessageBoxW(BoxOwner(m_mainWindow), Widen(text).c_str(), Widen(caption).c_str(),
                    IconStyle(icon) | ButtonStyle(buttons) | MB_SETFOREGROUND);
    return answer != 0 ? answer : AnswerCancel;
}

}  // namespace kova
