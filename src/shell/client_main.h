// The client's entry point: the command line's mistakes, --help and --version, the
// single-instance guard, the data folder, the crash handler and banner, then one session of the
// main window on the chosen front end.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ports/session_ending.h"
#include "shell/command_line.h"
#include "shell/front_end_ports.h"
#include "shell/main_dlg.h"

namespace kova {

// One run of the program's user interface, as a front end builds it.
class IClientSession {
  public:
    virtual ~IClientSession() = default;
    // Every port of the front end, all of them alive as long as the session.
    virtual CFrontEndPorts Ports() = 0;
    // Starts handing the agent's commands, the tray's notifications and the end of the desktop
    // session to the main window; false when that could not be set up. ending is told first,
    // on the front end's own thread, of an Exit or a session end.
    virtual bool Start(CMainDlg& mainWindow, ISessionEnding& ending) = 0;
    // Stops handing them; the main window is still alive.
    virtual void Stop() = 0;
};

// The front end the command line chose.
struct CClientFrontEnd {
    // Builds a session; empty when that front end cannot run here.
    std::function<std::unique_ptr<IClientSession>()> m_create;
    // Why it cannot, for standard error, without the program's name.
    std::string m_strAbsent;
};

// The program, with SIGPIPE ignored from its start: 2 for a mistake on the command line; 0 for
// --help (usage is its text) and --version; 2 without a front end; 1 at once when another
// instance runs, but with a link to dial 0 once that instance took the number (1 when it did
// not); else the main loop's exit code (1 after Exit). pickFrontEnd is called once a link
// could not be handed over, so that a hand-over loads no front end (a desktop's takes a while).
int RunClient(const CCommandLine& commandLine, const std::string& usage,
              const std::function<CClientFrontEnd()>& pickFrontEnd);

}  // namespace kova
