// The simulator's dialog: its list filled, its presses handed on from a message of its own.
#include "adapters/win32/win32_simulator.h"

#include <algorithm>
#include <iterator>

namespace kova {
namespace {

constexpr int kMultiCallerDisplay = 1017;
// Posted to the dialog by a press; wParam is the button's id.
constexpr UINT kDeliverPress = WM_APP + 1;

constexpr int kFields[] = {SimulatorCallerId, SimulatorCalledId, SimulatorCallId,
                           SimulatorUserData, SimulatorAgentId,  SimulatorDigits};

bool IsPress(int id) {
    return id == SimulatorRing || id == SimulatorAnswer || id == SimulatorHangup ||
           id == SimulatorClose;
}

}  // namespace

CWin32Simulator::~CWin32Simulator() {
    CloseWindow();
}

void CWin32Simulator::OpenWindow(ISimulatorButtons& buttons) {
    CloseWindow();
    m_pButtons = &buttons;
    if (!CreateModeless(kSimulatorDialogId, m_owner)) {
        m_pButtons = nullptr;
        return;
    }
    m_disabledOwner.Hold(m_owner);
    ShowWindow(Window(), SW_SHOW);
    SetForegroundWindow(Window());
}

void CWin32Simulator::CloseWindow() {
    m_pButtons = nullptr;
    // The owner is enabled first, so that it, not another program, is activated after.
    m_disabledOwner.Release();
    DestroyDialog();
}

std::string CWin32Simulator::FieldText(int fieldId) const {
    const bool isField =
        std::find(std::begin(kFields), std::end(kFields), fieldId) != std::end(kFields);
    return isField ? ControlText(fieldId) : std::string();
}

INT_PTR CWin32Simulator::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            HWND multiCaller = Control(kMultiCallerDisplay);
            SendMessageW(multiCaller, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"0"));
            SendMessageW(multiCaller, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"1"));
            SendMessageW(multiCaller, CB_SETCURSEL, 0, 0);
            return TRUE;  // the first field takes the focus
        }
        case WM_COMMAND:
            // Enter gives 1 (Ring), Esc and the close box 2.
            if (HIWORD(wParam) == BN_CLICKED && IsPress(LOWORD(wParam))) {
                PostMessageW(Window(), kDeliverPress, LOWORD(wParam), 0);
                return TRUE;
            }
            return FALSE;
        case kDeliverPress: {
            // The presenter may close the dialog from here: nothing of it is touched after.
            ISimulatorButtons* buttons = m_pButtons;
            if (buttons != nullptr) {
                buttons->OnSimulatorButton(static_cast<int>(wParam));
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void CWin32Simulator::OnDestroyed() {
    m_pButtons = nullptr;
    m_disabledOwner.Release();
}

}  // namespace kova
