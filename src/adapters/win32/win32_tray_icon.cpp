// The icon's data kept here, so that a restarted taskbar gets the icon back as it was.
#include "adapters/win32/win32_tray_icon.h"

#include <utility>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Keeps an icon in the taskbar's notification area and turns clicks on it into calls on the
// command target. AddIcon stores the look and tip, and Notify builds the shell's data from them
// each time, so the same icon can be added again after the taskbar restarts. The shell's messages
// reach the hidden window, where WindowProc finds the object and OnMessage opens the menu or
// reports a double click.
constexpr wchar_t kWindowClass[] = L"KovaTrayIconWindow";
constexpr UINT kIconId = 1;

ATOM RegisterTrayWindowClass(WNDPROC proc) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExW(&windowClass);
}

}  // namespace

CWin32TrayIcon::CWin32TrayIcon()
    : CWin32TrayIcon([](DWORD message, NOTIFYICONDATAW& data) {
          return Shell_NotifyIconW(message, &data) != FALSE;
      }) {}

CWin32TrayIcon::CWin32TrayIcon(Notifier notify)
    : m_notify(std::move(notify)), m_taskbarCreated(RegisterWindowMessageW(L"TaskbarCreated")) {
    // A static, so the class is registered once per process however many icons are made.
    static const ATOM windowClass = RegisterTrayWindowClass(&CWin32TrayIcon::WindowProc);
    (void)windowClass;
    // A top-level window, never shown: the menu needs one that can come to the foreground.
    m_window = CreateWindowExW(0, kWindowClass, L"Kova", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
}

CWin32TrayIcon::~CWin32TrayIcon() {
    // The icon goes while its window still exists, because the shell identifies it by window and
    // id.
    RemoveIcon();
    if (m_menu != nullptr) {
        DestroyMenu(m_menu);
    }
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
}

bool CWin32TrayIcon::AddIcon(int iconResource, const std::string& tip) {
    m_nLook = iconResource;
    m_tip = Widen(tip);
    // A first call skips NIM_MODIFY and adds the icon; later calls change it in place.
    if (m_bShown && Notify(NIM_MODIFY)) {
        return true;
    }
    // Not shown, or the shell has lost it: added afresh.
    m_bShown = Notify(NIM_ADD);
    return m_bShown;
}

void CWin32TrayIcon::RemoveIcon() {
    if (m_bShown) {
        Notify(NIM_DELETE);
        m_bShown = false;
    }
}

void CWin32TrayIcon::SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) {
    if (m_menu != nullptr) {
        DestroyMenu(m_menu);
    }
    m_menu = CreatePopupMenu();
    for (const CMenuItem& item : items) {
        AppendMenuW(m_menu, MF_STRING, static_cast<UINT_PTR>(item.m_nCommandId),
                    Widen(item.m_strText).c_str());
    }
    if (defaultIndex >= 0) {
        // TRUE means the item is given by position, counted from zero, not by command id. A
        // negative index leaves the menu without a default.
        SetMenuDefaultItem(m_menu, static_cast<UINT>(defaultIndex), TRUE);
    }
}

bool CWin32TrayIcon::Notify(DWORD message) {
    // Zeroed so that the tip stays terminated: szTip holds 128 characters and at most 127 are
    // copied, so a tip of 200 keeps its first 127.
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = kIconId;
    if (message != NIM_DELETE) {
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kIconMessage;
        data.hIcon = m_looks.Look(m_nLook);
        // The tip is cut to what the shell holds.
        m_tip.copy(data.szTip, std::size(data.szTip) - 1);
    }
    return m_notify(message, data);
}

void CWin32TrayIcon::ShowMenu() {
    if (m_menu == nullptr) {
        return;
    }
    POINT at = {};
    GetCursorPos(&at);
    // Without the foreground the menu would not close when the agent clicks elsewhere.
    SetForegroundWindow(m_window);
    // TPM_RETURNCMD makes the call wait and return the chosen command id, or 0 when the menu is
    // dismissed.
    const int chosen = static_cast<int>(TrackPopupMenu(
        m_menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, m_window, nullptr));
    // An empty message after the menu closes keeps the next one from vanishing as soon as it
    // opens.
    PostMessageW(m_window, WM_NULL, 0, 0);
    if (chosen != 0 && m_pTarget != nullptr) {
        m_pTarget->OnCommand(chosen, NotifyNone);
    }
}

LRESULT CWin32TrayIcon::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kIconMessage) {
        switch (LOWORD(lParam)) {
            case WM_LBUTTONDBLCLK:
                if (m_pTarget != nullptr) {
                    m_pTarget->OnTrayDoubleClick();
                }
                break;
            case WM_RBUTTONUP:
            case WM_CONTEXTMENU:
                ShowMenu();
                break;
            default:
                break;
        }
        return 0;
    }
    // Zero would mean the registration failed, and it is also the value of WM_NULL, which ShowMenu
    // posts to this window.
    if (message == m_taskbarCreated && m_taskbarCreated != 0 && m_bShown) {
        m_bShown = Notify(NIM_ADD);
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

LRESULT CALLBACK CWin32TrayIcon::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CWin32TrayIcon*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until CreateWindowExW returns, m_window is still null, so messages sent during creation,
    // WM_NCCREATE among them, get the default handling; OnMessage relies on m_window being set.
    if (self == nullptr || self->m_window != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

}  // namespace kova
