// The settings dialog: filled while hidden, shown over its disabled owner, its presses handed
// on from a message of its own.
#include "adapters/win32/win32_settings.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Posted to the dialog by a press; wParam is the button's id.
constexpr UINT kDeliverPress = WM_APP + 1;

constexpr int kFields[] = {SettingsRemedyServer,
                           SettingsFormName,
                           SettingsCallerId,
                           SettingsCalledId,
                           SettingsCallId,
                           SettingsRingingTimestamp,
                           SettingsConnectedTimestamp,
                           SettingsDisconnectedTimestamp,
                           SettingsFocusField,
                           SettingsUserData};

bool IsPress(int id) {
    return id == SettingsSave || id == SettingsCancel || id == SettingsHelp ||
           id == SettingsSimulator;
}

}  // namespace

CWin32Settings::~CWin32Settings() {
    CloseWindow();
}

void CWin32Settings::OpenWindow(ISettingsButtons& buttons) {
    CloseWindow();
    m_pButtons = &buttons;
    if (!CreateModeless(kSettingsDialogId, m_owner)) {
        m_pButtons = nullptr;
    }
}

void CWin32Settings::ShowWindow() {
    if (Window() == nullptr) {
        return;
    }
    m_disabledOwner.Hold(m_owner);
    ::ShowWindow(Window(), SW_SHOW);
    SetForegroundWindow(Window());
}

void CWin32Settings::CloseWindow() {
    m_pButtons = nullptr;
    // The owner is enabled first, so that it, not another program, is activated after.
    m_disabledOwner.Release();
    DestroyDialog();
}

void CWin32Settings::AddPopType(const std::string& text) {
    SendMessageW(Control(SettingsPopType), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void CWin32Settings::SelectPopType(int index) {
    SendMessageW(Control(SettingsPopType), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CWin32Settings::SelectedPopType() const {
    HWND popType = Control(SettingsPopType);
    return popType != nullptr ? static_cast<int>(SendMessageW(popType, CB_GETCURSEL, 0, 0)) : -1;
}

void CWin32Settings::SetFieldText(int fieldId, const std::string& text) {
    if (std::find(std::begin(kFields), std::end(kFields), fieldId) != std::end(kFields)) {
        SetControlText(fieldId, text);
    }
}

void CWin32Settings::EnableSimulator(bool enabled) {
    HWND simulator = Control(SettingsSimulator);
    if (simulator != nullptr) {
        EnableWindow(simulator, enabled ? TRUE : FALSE);
    }
}

INT_PTR CWin32Settings::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;  // the pop type list takes the focus
        case WM_COMMAND:
            // Enter gives 1 (Save), Esc and the close box 2 (Cancel).
            if (HIWORD(wParam) == BN_CLICKED && IsPress(LOWORD(wParam))) {
                PostMessageW(Window(), kDeliverPress, LOWORD(wParam), 0);
                return TRUE;
            }
            return FALSE;
        case kDeliverPress: {
            // The presenter may close the dialog from here: nothing of it is touched after.
            ISettingsButtons* buttons = m_pButtons;
            if (buttons != nullptr) {
                buttons->OnSettingsButton(static_cast<int>(wParam));
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void CWin32Settings::OnDestroyed() {
    m_pButtons = nullptr;
    m_disabledOwner.Release();
}

}  // namespace kova
