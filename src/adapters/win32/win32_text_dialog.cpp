// OK and Cancel of the dialogs that collect text.
#include "adapters/win32/win32_text_dialog.h"

#include "adapters/win32/win32_window_placement.h"

namespace kova {

INT_PTR CWin32TextDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            CentreOverOwner(Window());
            return OnOpen() ? TRUE : FALSE;
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) {
                break;
            }
            if (LOWORD(wParam) == IDOK) {
                if (OnAccept()) {
                    EndModal(IDOK);
                }
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndModal(IDCANCEL);
                return TRUE;
            }
            break;
        case WM_DESTROY:
            // The dialog's own WM_DESTROY comes before its controls are destroyed.
            OnClosing();
            break;
        default:
            break;
    }
    return CWin32Dialog::OnMessage(message, wParam, lParam);
}

}  // namespace kova
