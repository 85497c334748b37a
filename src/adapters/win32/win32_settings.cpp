// The settings dialog: its list and fields filled while it is hidden.
#include "adapters/win32/win32_settings.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

// Puts a settings view on top of the tool dialog base class. OpenWindow keeps the receiver of the
// presses and creates the dialog, the caller fills the list and fields through their setters, and
// ShowWindow then displays it. The base class passes a control's command to PressOf and later
// reports an accepted id through OnPress.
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

}  // namespace

void CWin32Settings::OpenWindow(ISettingsButtons& buttons) {
    m_pButtons = &buttons;
    Create(kSettingsDialogId);
}

void CWin32Settings::ShowWindow() {
    Show();
}

void CWin32Settings::CloseWindow() {
    Close();
}

void CWin32Settings::AddPopType(const std::string& text) {
    SendMessageW(Control(SettingsPopType), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(text).c_str()));
}

void CWin32Settings::SelectPopType(int index) {
    // An index of -1 clears the selection.
    SendMessageW(Control(SettingsPopType), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int CWin32Settings::SelectedPopType() const {
    HWND popType = Control(SettingsPopType);
    // CB_GETCURSEL itself gives -1 when nothing is selected, so a missing control and an empty
    // selection read the same.
    return popType != nullptr ? static_cast<int>(SendMessageW(popType, CB_GETCURSEL, 0, 0)) : -1;
}

void CWin32Settings::SetFieldText(int fieldId, const std::string& text) {
    // Ids outside kFields are ignored: SettingsPopType, for example, is not in the table, so its
    // list cannot be overwritten here.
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

int CWin32Settings::PressOf(int commandId) const {
    // Enter saves (command 1); Esc and the close box cancel (command 2).
    switch (commandId) {
        case SettingsSave:
        case SettingsCancel:
        case SettingsHelp:
        case SettingsSimulator:
            return commandId;
        default:
            return 0;
    }
}

void CWin32Settings::OnPress(int pressed) {
    // Reached only while the dialog is open, and OpenWindow stored the pointer before creating it.
    m_pButtons->OnSettingsButton(pressed);
}

}  // namespace kova
