// Where the front end delivers what the agent chose: window and menu commands by id, and the
// end of the desktop session. Main thread only.
#pragma once

namespace kova {

// The original program's dialog control and menu ids, kept so that the logs and the tests read
// the same numbers.
enum CommandId : int {
    CmdClose = 1,
    CmdCancel = 2,
    CmdOutputLogLevel = 1015,  // "Logging Level" combo
    CmdDeleteLog = 1016,
    CmdSettings = 1014,
    CmdClientType = 1018,  // "Remedy Client Type" combo
    CmdConnect = 1029,
    CmdApply = 57664,
    CmdSelectExtension = 32772,
    CmdSoftphone = 32773,
    CmdAbout = 32774,
    CmdChangeUser = 32776,
    CmdOpen = 57601,
    CmdExit = 57665,
};

// Combo-box notification codes that come with CmdOutputLogLevel and CmdClientType.
enum CommandNotification : int { NotifyNone = 0, NotifySelectionChanged = 1, NotifyListClosed = 8 };

class ICommandTarget {
  public:
    virtual ~ICommandTarget() = default;
    virtual void OnCommand(int commandId, int notification) = 0;
    // The tray icon was double-clicked: the menu's default item is run.
    virtual void OnTrayDoubleClick() = 0;
    // The desktop session is ending (SIGTERM, SIGINT, log-off): the client tells the server it
    // is leaving; the program then ends.
    virtual void OnSessionEnd() = 0;
};

}  // namespace kova
