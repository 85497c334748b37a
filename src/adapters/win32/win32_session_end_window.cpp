// The session's end heard by a window that is never shown.
#include "adapters/win32/win32_session_end_window.h"

#include <stdexcept>
#include <utility>

#include "foundation/catcher.h"

namespace kova {
namespace {

constexpr wchar_t kWindowClass[] = L"KovaSessionEndWindow";

void RegisterSessionEndClass(WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("the session-end window's class cannot be registered");
    }
}

}  // namespace

CWin32SessionEndWindow::CWin32SessionEndWindow(std::function<void()> onSessionEnd)
    : m_onSessionEnd(std::move(onSessionEnd)) {
    RegisterSessionEndClass(&CWin32SessionEndWindow::WindowProc);
    // Top-level and never shown; no taskbar button, as WS_EX_TOOLWINDOW keeps it off the list.
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"Kova session", WS_POPUP, 0, 0, 0,
                               0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (m_window == nullptr) {
        throw std::runtime_error("the session-end window cannot be made");
    }
}

CWin32SessionEndWindow::~CWin32SessionEndWindow() {
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

void CWin32SessionEndWindow::Announce() {
    if (std::exchange(m_bAnnounced, true)) {
        return;
    }
    RunLoggingFailures("CWin32SessionEndWindow", m_onSessionEnd);
}

LRESULT CALLBACK CWin32SessionEndWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self =
        reinterpret_cast<CWin32SessionEndWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) {
        switch (message) {
            case WM_QUERYENDSESSION:
                self->Announce();
                return TRUE;
            case WM_ENDSESSION:
                if (wParam != FALSE) {
                    self->Announce();
                }
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kova
