// A modal dialog that collects text: its OK button (IDOK, the default one) takes the results
// and ends it, Cancel (IDCANCEL: also Esc and the close box) ends it with nothing. It comes up
// centred over its owner.
#pragma once

#include "adapters/win32/win32_dialog.h"

namespace kova {

class CWin32TextDialog : public CWin32Dialog {
  protected:
    // Runs the dialog of templateId over owner; true when it ended with OK.
    bool RunAccepted(int templateId, HWND owner) { return RunModal(templateId, owner) == IDOK; }

    // Fills the fields; false when it set the focus itself.
    virtual bool OnOpen() = 0;
    // Takes the results on OK; false keeps the dialog open.
    virtual bool OnAccept() = 0;
    // Before the controls go, whichever way the dialog ended.
    virtual void OnClosing() {}

    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace kova
