// CHeadlessSession: the client's session without windows: the headless main loop, boxes,
// dialogs, main window and tray, the console on standard input and the ending signals.
#pragma once

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "adapters/headless/headless_console.h"
#include "adapters/headless/headless_main_loop.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_minipop.h"
#include "adapters/headless/headless_output.h"
#include "adapters/headless/headless_ui.h"
#include "adapters/remedy_standin/remedy_standin.h"
#include "browser_setup.h"
#include "shell/client_main.h"
#include "shell/session_end_relay.h"

namespace kova {

class CHeadlessSession : public IClientSession {
  public:
    // The stand-in desktop client starts in standinStart; its saved entries are kept in the
    // data folder so that they can be looked at after a run.
    // seedFile, when not empty, names entries the stand-in holds from the start (for caller
    // lookups).
    CHeadlessSession(RemedyStandinStart standinStart, const std::string& seedFile,
                     const CBrowserChoice& browser);
    ~CHeadlessSession() override;
    CHeadlessSession(const CHeadlessSession&) = delete;
    CHeadlessSession& operator=(const CHeadlessSession&) = delete;

    CFrontEndPorts Ports() override;
    bool Start(CMainDlg& mainWindow, ISessionEnding& ending) override;
    void Stop() override;

  private:
    // Declared first and so gone last: everything below may write to std::cout and std::cerr.
    CHeadlessStandardStreams m_streams;
    // Declared next: everything below posts to it.
    CHeadlessMainLoop m_loop;
    CHeadlessMessageBoxes m_boxes;
    CHeadlessDialogs m_dialogs;
    CHeadlessMainWindow m_window;
    CHeadlessTrayIcon m_tray;
    CHeadlessSoftphone m_softphone;
    CHeadlessClipboard m_clipboard;
    CHeadlessSimulator m_simulator;
    // Writes what it shows on standard output each time it is shown.
    CHeadlessMinipop m_minipop{&std::cout};
    CHeadlessNoticeWindow m_notices;
    CHeadlessSettings m_settings{&std::cout};
    CHeadlessAbout m_about{&std::cout};
    CHeadlessOpener m_opener{std::cerr};
    // The web form's browser; it closes with the session.
    CSessionBrowser m_browser{m_loop};
    CBrowserLaunch m_browserLaunch;
    std::shared_ptr<CRemedyStandin> m_standin;
    CRemedyUserPorts m_remedyUser;
    std::unique_ptr<CSessionEndRelay> m_signals;
    std::unique_ptr<CHeadlessConsole> m_console;
};

// The headless front end for RunClient, with the stand-in desktop client in standinStart.
CClientFrontEnd HeadlessFrontEnd(RemedyStandinStart standinStart, const std::string& seedFile,
                                 const CBrowserChoice& browser);

}  // namespace kova
