// "Kova for Remedy Settings" on Win32: the pop type's drop-down list, the read-only fields of
// the server's pop configuration, "&Help" and "&Simulator"; Enter saves, Esc and the close box
// cancel through the hidden "&Save" and "Cancel". A dialog from its template, modal for the
// agent (its owner is disabled while it is shown) but never for the caller. Presses are
// reported after the dialog's own message returns, so that a presenter may close the window
// from them.
#pragma once

#include <windows.h>

#include <string>

#include "adapters/win32/win32_dialog.h"
#include "adapters/win32/win32_disabled_owner.h"
#include "ports/settings_view.h"

namespace kova {

// The dialog's template in the program's resources.
inline constexpr int kSettingsDialogId = 206;

class CWin32Settings : public ISettingsView, public CWin32Dialog {
  public:
    explicit CWin32Settings(HWND owner = nullptr) : m_owner(owner) {}
    ~CWin32Settings() override;

    // The owner of the next opening.
    void SetOwner(HWND owner) { m_owner = owner; }

    void OpenWindow(ISettingsButtons& buttons) override;
    void ShowWindow() override;
    void CloseWindow() override;
    void AddPopType(const std::string& text) override;
    void SelectPopType(int index) override;
    int SelectedPopType() const override;
    void SetFieldText(int fieldId, const std::string& text) override;
    void EnableSimulator(bool enabled) override;

  protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;

  private:
    HWND m_owner = nullptr;
    ISettingsButtons* m_pButtons = nullptr;
    CDisabledOwner m_disabledOwner;
};

}  // namespace kova
