// The simulator's dialog: its list filled, its fields read whole.
#include "adapters/win32/win32_simulator.h"

#include <algorithm>
#include <iterator>

namespace kova {
namespace {

// Runs a simulator dialog whose fields are read on request and whose buttons are reported to the
// object given to OpenWindow. Creating the dialog triggers OnMessage, which fills the drop-down
// list before the dialog is shown; later commands go through the base class to PressOf and then
// OnPress.
constexpr int kMultiCallerDisplay = 1017;

constexpr int kFields[] = {SimulatorCallerId, SimulatorCalledId, SimulatorCallId,
                           SimulatorUserData, SimulatorAgentId,  SimulatorDigits};

}  // namespace

void CWin32Simulator::OpenWindow(ISimulatorButtons& buttons) {
    m_pButtons = &buttons;
    if (Create(kSimulatorDialogId)) {
        Show();
    }
}

void CWin32Simulator::CloseWindow() {
    Close();
}

std::string CWin32Simulator::FieldText(int fieldId) const {
    const bool isField =
        std::find(std::begin(kFields), std::end(kFields), fieldId) != std::end(kFields);
    // An id outside the table gives the same empty string as a field left blank.
    return isField ? ControlText(fieldId) : std::string();
}

INT_PTR CWin32Simulator::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        HWND multiCaller = Control(kMultiCallerDisplay);
        SendMessageW(multiCaller, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"0"));
        SendMessageW(multiCaller, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"1"));
        // Selects the first entry, "0"; without this the list would open with no choice made.
        SendMessageW(multiCaller, CB_SETCURSEL, 0, 0);
    }
    // WM_INITDIALOG goes on to the base class too, whose TRUE lets the default control take the
    // focus.
    return CWin32ToolDialog::OnMessage(message, wParam, lParam);
}

int CWin32Simulator::PressOf(int commandId) const {
    // Enter rings (command 1); Esc and the close box are command 2.
    switch (commandId) {
        case SimulatorRing:
        case SimulatorClose:
        case SimulatorAnswer:
        case SimulatorHangup:
            return commandId;
        default:
            return 0;
    }
}

void CWin32Simulator::OnPress(int pressed) {
    m_pButtons->OnSimulatorButton(pressed);
}

}  // namespace kova
