// CWin32DesktopSession: the client's session on the Windows desktop: the message loop, the
// tray, the minipop, boxes and notices, the desktop help-desk client over COM, and the ends of
// the session (log-off and shut-down, the console's close).
#pragma once

#include <windows.h>

#include <memory>

#include "adapters/remedy_com/com_apartment.h"
#include "adapters/remedy_com/remedy_com.h"
#include "adapters/win32/win32_about.h"
#include "adapters/win32/win32_clipboard.h"
#include "adapters/win32/win32_commands_outside_waits.h"
#include "adapters/win32/win32_connection_dialogs.h"
#include "adapters/win32/win32_login_dialogs.h"
#include "adapters/win32/win32_main_loop.h"
#include "adapters/win32/win32_main_window.h"
#include "adapters/win32/win32_message_boxes.h"
#include "adapters/win32/win32_minipop.h"
#include "adapters/win32/win32_notice_window.h"
#include "adapters/win32/win32_opener.h"
#include "adapters/win32/win32_session_end_window.h"
#include "adapters/win32/win32_settings.h"
#include "adapters/win32/win32_simulator.h"
#include "adapters/win32/win32_softphone.h"
#include "adapters/win32/win32_tray_icon.h"
#include "browser_setup.h"
#include "shell/client_main.h"
#include "shell/session_end_relay.h"

namespace kova {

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
    // Made hidden; it owns the windows below and the boxes when none of ours is active.
    CWin32MainWindow m_mainWindow;
    CWin32Softphone m_softphone{m_mainWindow.Window()};
    CWin32Simulator m_simulator{m_mainWindow.Window()};
    CWin32Settings m_settings{m_mainWindow.Window()};
    CWin32About m_about{m_mainWindow.Window()};
    CWin32LoginDialogs m_loginDialogs{m_mainWindow.Window()};
    CWin32ConnectionDialogs m_connectionDialogs{m_mainWindow.Window()};
    CWin32MessageBoxes m_boxes{m_mainWindow.Window()};
    CWin32NoticeWindow m_notices{m_mainWindow.Window()};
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
