// The dialog procedure that hands each message to its object, and the control texts.
#include "adapters/win32/win32_dialog.h"

#include "platform/win32/wide_text.h"

namespace kova {

CWin32Dialog::~CWin32Dialog() {
    DestroyDialog();
}

bool CWin32Dialog::CreateModeless(int templateId, HWND owner) {
    DestroyDialog();
    CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                       &CWin32Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
    return m_window != nullptr;  // set by WM_INITDIALOG's way in
}

INT_PTR CWin32Dialog::RunModal(int templateId, HWND owner) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner,
                           &CWin32Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CWin32Dialog::EndModal(INT_PTR code) {
    if (m_window != nullptr) {
        EndDialog(m_window, code);
    }
}

void CWin32Dialog::DestroyDialog() {
    if (m_window != nullptr) {
        DestroyWindow(m_window);  // WM_NCDESTROY forgets the handle
    }
}

INT_PTR CWin32Dialog::OnMessage(UINT, WPARAM, LPARAM) {
    return FALSE;
}

HWND CWin32Dialog::Control(int controlId) const {
    return m_window != nullptr ? GetDlgItem(m_window, controlId) : nullptr;
}

void CWin32Dialog::SetControlText(int controlId, const std::string& text) const {
    SetWindowTextOf(Control(controlId), text);
}

std::string CWin32Dialog::ControlText(int controlId) const {
    return WindowTextOf(Control(controlId));
}

INT_PTR CALLBACK CWin32Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CWin32Dialog*>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_window = window;
        return dialog->OnMessage(message, wParam, lParam);
    }
    auto* dialog = reinterpret_cast<CWin32Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (dialog == nullptr) {
        return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT and the like)
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        dialog->m_window = nullptr;
        dialog->OnDestroyed();
        return FALSE;
    }
    return dialog->OnMessage(message, wParam, lParam);
}

std::string WindowTextOf(HWND window) {
    if (window == nullptr) {
        return std::string();
    }
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return Narrow(text);
}

void SetWindowTextOf(HWND window, const std::string& text) {
    if (window != nullptr) {
        SetWindowTextW(window, Widen(text).c_str());
    }
}

}  // namespace kova
