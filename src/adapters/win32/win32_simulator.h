// "Kova Simulator" on Win32: six fields, "Multi Caller Display" and the three event buttons, a
// tool dialog from its template, modal for the agent over its owner (the settings dialog).
#pragma once

#include <windows.h>

#include <string>

#include "adapters/win32/win32_tool_dialog.h"
#include "ports/simulator_view.h"

namespace kova {

// The dialog's template in the program's resources.
inline constexpr int kSimulatorDialogId = 210;

class CWin32Simulator : public ISimulatorView, public CWin32ToolDialog {
  public:
    explicit CWin32Simulator(HWND owner = nullptr) : CWin32ToolDialog(owner) {}

    void OpenWindow(ISimulatorButtons& buttons) override;
    void CloseWindow() override;
    std::string FieldText(int fieldId) const override;

  protected:
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PressOf(int commandId) const override;
    void OnPress(int pressed) override;

  private:
    ISimulatorButtons* m_pButtons = nullptr;
};

}  // namespace kova
