// "Kova Simulator" on Win32: six fields, "Multi Caller Display" and the three event buttons, a
// dialog from its template, modal for the agent over its owner (the settings dialog), never
// for the caller. Presses are reported after the dialog's own message returns, so that a
// presenter may close the window from them.
#pragma once

#include <windows.h>

#include <string>

#include "adapters/win32/win32_dialog.h"
#include "adapters/win32/win32_disabled_owner.h"
#include "ports/simulator_view.h"

namespace kova {

// The dialog's template in the program's resources.
inline constexpr int kSimulatorDialogId = 210;

class CWin32Simulator : public ISimulatorView, public CWin32Dialog {
  public:
    explicit CWin32Simulator(HWND owner = nullptr) : m_owner(owner) {}
    ~CWin32Simulator() override;

    // The owner of the next opening.
    void SetOwner(HWND owner) { m_owner = owner; }

    void OpenWindow(ISimulatorButtons& buttons) override;
    void CloseWindow() override;
    std::string FieldText(int fieldId) const override;

  protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;

  private:
    HWND m_owner = nullptr;
    ISimulatorButtons* m_pButtons = nullptr;
    CDisabledOwner m_disabledOwner;
};

}  // namespace kova
