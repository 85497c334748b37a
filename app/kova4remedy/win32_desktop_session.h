// CWin32DesktopSession: the client's session on the Windows desktop: the message loop, the
// tray, the minipop, boxes and notices, the desktop help-desk client over COM, and the ends of
// the session (log-off and shut-down, the console's close).
#pragma once

#include <windows.h>

#include <memory>

#include "adapters/headless/headless_about.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_settings.h"
#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/headless_softphone.h"
#include "adapters/headless/headless_ui.h"
#include "adapters/remedy_com/com_apartment.h"
#include "adapters/remedy_com/remedy_com.h"
#include "adapters/win32/win32_clipboard.h"
#include "adapters/win32/win32_commands_outside_waits.h"
#include "adapters/win32/win32_main_loop.h"
#include "adapters/win32/win32_message_boxes.h"
#include "adapters/win32/win32_minipop.h"
#include "adapters/win32/win32_notice_window.h"
#include "adapters/win32/win32_opener.h"
#include "adapters/win32/win32_session_end_window.h"
#include "adapters/win32/win32_tray_icon.h"
#include "browser_setup.h"
#include "shell/client_main.h"
#include "shell/session_end_relay.h"

namespace kova {

// The windows the Win32 front end does not have yet, answered by the headless adapters: the
// main window's controls as state, the dialogs answered as unattended use needs (Select on the
// preselected extension, Cancel elsewhere). Each seat is swapped for its Win32 view here, and
// only here; Owner() then gives the main window's handle.
struct CWin32ViewsNotYetBuilt {
    // The owner of the boxes and notices when none of ours is active: none yet.
    HWND Owner() const { return nullptr; }

    CHeadlessMainWindow m_mainWindow;      // CWin32MainWindow
    CHeadlessSoftphone m_softphone;        // CWin32Softphone(owner)
    CHeadlessSimulator m_simulator;        // CWin32Simulator(owner)
    CHeadlessSettings m_settings;          // CWin32Settings(owner)
    CHeadlessAbout m_about;                // CWin32About(owner)
    CHeadlessDialogs m_loginDialogs;       // CWin32LoginDialogs(owner): user and agent logins
    CHeadlessDialogs m_connectionDialogs;  // CWin32ConnectionDialogs(owner): server, extension
};

class CWin32DesktopSession : public IClientSession {
  public:
    explicit CWin32DesktopSession(const CBrowserChoice& browser);
    ~CWin32DesktopSession() override;
    CWin32DesktopSession(const CWin32DesktopSession&) = delete;
    CWin32DesktopSession& operator=(const CWin32DesktopSession&) = delete;

    CFrontEndPorts Ports() override;
    bool Start(CMainDlg& mainWindow, ISessionEnding& ending) override;
    void Stop() override;

  private:
    // Declared first and so gone last: every pop's interfaces are released inside it.
    CComApartment m_apartment;
    // Declared next: everything below posts to it or makes windows on its thread.
    CWin32MainLoop m_loop;
    CWin32ViewsNotYetBuilt m_views;
    CWin32MessageBoxes m_boxes{m_views.Owner()};
    CWin32NoticeWindow m_notices{m_views.Owner()};
    CWin32TrayIcon m_tray;
    CWin32Minipop m_minipop;
    CWin32Clipboard m_clipboard;
    CWin32Opener m_opener;
    // Any program registered as the desktop help-desk client's automation.
    CRemedyCom m_remedyCom;
    // The web form's browser; it closes with the session.
    CSessionBrowser m_browser{m_loop};
    CBrowserLaunch m_browserLaunch;
    // While started.
    std::unique_ptr<CWin32CommandsOutsideWaits> m_commands;
    std::unique_ptr<CWin32SessionEndWindow> m_sessionEndWindow;
    std::unique_ptr<CSessionEndRelay> m_consoleEnd;
};

// The Windows desktop front end for RunClient.
CClientFrontEnd Win32DesktopFrontEnd(const CBrowserChoice& browser);

}  // namespace kova
