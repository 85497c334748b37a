// "Kova for Remedy Settings" on Win32: the pop type's drop-down list, the read-only fields of
// the server's pop configuration, "&Help" and "&Simulator"; Enter saves, Esc and the close box
// cancel through the hidden "&Save" and "Cancel". A tool dialog from its template, filled while
// hidden, modal for the agent once shown.
#pragma once

#include <windows.h>

#include <string>

#include "adapters/win32/win32_tool_dialog.h"
#include "ports/settings_view.h"

namespace kova {

// The dialog's template in the program's resources.
inline constexpr int kSettingsDialogId = 206;

class CWin32Settings : public ISettingsView, public CWin32ToolDialog {
  public:
    explicit CWin32Settings(HWND owner = nullptr) : CWin32ToolDialog(owner) {}

    void OpenWindow(ISettingsButtons& buttons) override;
    void ShowWindow() override;
    void CloseWindow() override;
    void AddPopType(const std::string& text) override;
    void SelectPopType(int index) override;
    int SelectedPopType() const override;
    void SetFieldText(int fieldId, const std::string& text) override;
    void EnableSimulator(bool enabled) override;

  protected:
    int PressOf(int commandId) const override;
    void OnPress(int pressed) override;

  private:
    ISettingsButtons* m_pButtons = nullptr;
};

}  // namespace kova
