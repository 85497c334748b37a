// The port of "Kova for Remedy Settings": the pop type's drop-down list, the read-only fields of
// the server's pop configuration and the "&Simulator" button. Save (Enter), Cancel (Esc or the
// close box), "&Help" and "&Simulator" come back through ISettingsButtons while it is open; the
// dialog is modal for the agent, but the view never holds the caller in a loop. Main thread only.
#pragma once

#include <string>

namespace kova {

enum SettingsControl : int {
    SettingsSave = 1,
    SettingsCancel = 2,
    SettingsFocusField = 1008,
    SettingsUserData = 1009,
    SettingsPopType = 1034,
    SettingsRemedyServer = 1040,
    SettingsFormName = 1043,
    SettingsCallId = 1044,
    SettingsCallerId = 1045,
    SettingsCalledId = 1046,
    SettingsRingingTimestamp = 1047,
    SettingsHelp = 1048,
    SettingsSimulator = 1049,
    SettingsConnectedTimestamp = 1051,
    SettingsDisconnectedTimestamp = 1053,
};

class ISettingsButtons {
  public:
    virtual ~ISettingsButtons() = default;
    virtual void OnSettingsButton(int buttonId) = 0;
};

class ISettingsView {
  public:
    virtual ~ISettingsView() = default;
    // A fresh dialog, not yet shown: an empty pop type list, blank fields, "&Simulator"
    // disabled. Presses go to buttons until CloseWindow.
    virtual void OpenWindow(ISettingsButtons& buttons) = 0;
    // Shows the dialog once it is filled.
    virtual void ShowWindow() = 0;
    virtual void CloseWindow() = 0;

    virtual void AddPopType(const std::string& text) = 0;
    virtual void SelectPopType(int index) = 0;
    // The chosen entry, -1 when none is.
    virtual int SelectedPopType() const = 0;
    // One of the read-only fields by its id.
    virtual void SetFieldText(int fieldId, const std::string& text) = 0;
    virtual void EnableSimulator(bool enabled) = 0;
};

}  // namespace kova
