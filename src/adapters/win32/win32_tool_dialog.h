// A tool window of the core (the simulator, settings and About dialogs) made from its template:
// modal for the agent, its owner disabled while it is shown, but never for the caller, who goes
// back to its loop. Its presses are reported after the dialog's own message returns, so that a
// presenter may close the window from them.
#pragma once

#include <windows.h>

#include "adapters/win32/win32_dialog.h"
#include "adapters/win32/win32_disabled_owner.h"

namespace kova {

class CWin32ToolDialog : public CWin32Dialog {
  public:
    explicit CWin32ToolDialog(HWND owner) : m_owner(owner) {}
    ~CWin32ToolDialog() override { Close(); }

    // The owner of the next opening.
    void SetOwner(HWND owner) { m_owner = owner; }

  protected:
    // Makes the dialog of template templateId over the owner, hidden, replacing the one held;
    // false when it cannot be made.
    bool Create(int templateId);
    // Shows it in front, its owner disabled.
    void Show();
    // Gives the owner back, then destroys the dialog; no press is reported after.
    void Close();
    HWND Owner() const { return m_owner; }
    // Reports id as a press once this message returns.
    void PostPress(int id);

    // The press a command from a control, Enter, Esc or the close box (2) makes; 0 for none.
    virtual int PressOf(int commandId) const = 0;
    virtual void OnPress(int pressed) = 0;

    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;

  private:
    HWND m_owner = nullptr;
    CDisabledOwner m_disabledOwner;
    bool m_bOpen = false;
};

}  // namespace kova
