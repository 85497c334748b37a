// The call simulator's port: the dialog "Kova Simulator" with its six fields and its three
// buttons, which come back through ISimulatorButtons while it is open. Main thread only.
#pragma once

#include <string>

namespace kova {

// The settings dialog's "&Simulator" button, delivered as a command to the main window.
inline constexpr int CmdSimulator = 1049;

enum SimulatorControl : int {
    SimulatorRing = 1,    // "&Ring / Place Call"
    SimulatorClose = 2,   // the close box
    SimulatorAnswer = 3,  // "&Answer / Connect"
    SimulatorHangup = 4,  // "&Hangup / Disconnect"
    SimulatorCallId = 1055,
    SimulatorCallerId = 1056,
    SimulatorCalledId = 1057,
    SimulatorUserData = 1058,
    SimulatorAgentId = 1059,
    SimulatorDigits = 1060,
};

class ISimulatorButtons {
  public:
    virtual ~ISimulatorButtons() = default;
    virtual void OnSimulatorButton(int buttonId) = 0;
};

class ISimulatorView {
  public:
    virtual ~ISimulatorView() = default;
    // A fresh dialog: empty fields, "Multi Caller Display" holding "0" and "1". Presses go to
    // buttons until CloseWindow.
    virtual void OpenWindow(ISimulatorButtons& buttons) = 0;
    virtual void CloseWindow() = 0;
    // The whole text of one of the six edit fields; empty for any other id.
    virtual std::string FieldText(int fieldId) const = 0;
};

}  // namespace kova
