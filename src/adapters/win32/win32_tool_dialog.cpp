// The tool dialog's owner held and given back, and its presses posted and reported.
#include "adapters/win32/win32_tool_dialog.h"

#include "adapters/win32/win32_main_loop.h"

namespace kova {
namespace {

// Posted to the dialog by a press; wParam is the press.
constexpr UINT kDeliverPress = WM_APP + 1;

}  // namespace

bool CWin32ToolDialog::Create(int templateId) {
    Close();
    m_bOpen = CreateModeless(templateId, m_owner);
    return m_bOpen;
}

void CWin32ToolDialog::Show() {
    if (Window() != nullptr) {
        m_disabledOwner.Hold(m_owner);
        ShowWindow(Window(), SW_SHOW);
        SetForegroundWindow(Window());
    }
}

void CWin32ToolDialog::Close() {
    m_bOpen = false;
    // The owner is enabled first, so that it, not another program, is activated after.
    m_disabledOwner.Release();
    DestroyDialog();
}

void CWin32ToolDialog::PostPress(int id) {
    PostMessageW(Window(), kDeliverPress, static_cast<WPARAM>(id), 0);
}

INT_PTR CWin32ToolDialog::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;  // the first control in the tab order takes the focus
        case WM_COMMAND: {
            // Enter gives 1, Esc and the close box 2; a static's click comes as STN_CLICKED (0).
            const int pressed = HIWORD(wParam) == BN_CLICKED ? PressOf(LOWORD(wParam)) : 0;
            if (pressed != 0) {
                PostPress(pressed);
                return TRUE;
            }
            return FALSE;
        }
        case kDeliverPress:
            // The presenter may close the dialog from here: nothing of it is touched after. A
            // press that came before a responsive wait reaches the core after it.
            CWin32MainLoop::RunOutsideWaitOfMainLoop([this, id = static_cast<int>(wParam)] {
                if (m_bOpen) {
                    OnPress(id);
                }
            });
            return TRUE;
        default:
            return FALSE;
    }
}

void CWin32ToolDialog::OnDestroyed() {
    m_bOpen = false;
    m_disabledOwner.Release();
}

}  // namespace kova
