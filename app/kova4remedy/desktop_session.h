// CDesktopSession: the client's session on the Qt 6 desktop: Qt's event loop, the tray, the
// main window, every dialog and window, and the ending signals.
#pragma once

#include <QApplication>
#include <QDialog>

#include <memory>
#include <string>

#include "adapters/qt/qt_about.h"
#include "adapters/qt/qt_call_service.h"
#include "adapters/qt/qt_commands_outside_waits.h"
#include "adapters/qt/qt_connection_dialogs.h"
#include "adapters/qt/qt_desktop_services.h"
#include "adapters/qt/qt_icons.h"
#include "adapters/qt/qt_login_dialogs.h"
#include "adapters/qt/qt_main_loop.h"
#include "adapters/qt/qt_main_window.h"
#include "adapters/qt/qt_message_boxes.h"
#include "adapters/qt/qt_minipop.h"
#include "adapters/qt/qt_notification_minipop.h"
#include "adapters/qt/qt_picture_readers.h"
#include "adapters/qt/qt_remedy_user_screen.h"
#include "adapters/qt/qt_settings.h"
#include "adapters/qt/qt_simulator.h"
#include "adapters/qt/qt_softphone.h"
#include "adapters/qt/qt_tray_icon.h"
#include "adapters/remedy_standin/remedy_standin.h"
#include "browser_setup.h"
#include "shell/client_main.h"
#include "shell/desktop_platform.h"
#include "shell/session_end_relay.h"

namespace kova {

class CDesktopSession : public IClientSession {
  public:
    // argc and argv are main's: Qt keeps referring to them.
    CDesktopSession(int& argc, char** argv, RemedyStandinStart standinStart,
                    const std::string& seedFile, const CBrowserChoice& browser);
    ~CDesktopSession() override;
    CDesktopSession(const CDesktopSession&) = delete;
    CDesktopSession& operator=(const CDesktopSession&) = delete;

    // Where the platform cannot place windows, the minipop is a desktop notification.
    void UsePlatform(const CDesktopPlatform& platform) {
        m_notifiedMinipop.PreferNotifications(!platform.m_bPlacesWindows);
        m_minipop.SetUnmanaged(platform.m_bMinipopUnmanaged);
    }

    CFrontEndPorts Ports() override;
    bool Start(CMainDlg& mainWindow, ISessionEnding& ending) override;
    void Stop() override;

  private:
    // Declared first: every window needs it, and it outlives them.
    QApplication m_application;
    // Drawn while the windows are built; the main window is the first to need them.
    CQtIconsDrawnAhead m_iconsAhead;
    CQtMainLoop m_loop;
    // Without a tray the main window's menu bar reads a picture at start; the readers load
    // meanwhile.
    CQtPictureReadersLoading m_pictureReaders{!QSystemTrayIcon::isSystemTrayAvailable()};
    // Before the boxes, dialogs and the softphone: their owner when none of ours is active.
    CQtMainWindow m_window;
    CQtMessageBoxes m_boxes{&m_window.Widget()};
    CQtNoticeWindow m_notices{&m_window.Widget()};
    CQtConnectionDialogs m_connectionDialogs{&m_window.Widget()};
    CQtLoginDialogs m_loginDialogs{&m_window.Widget()};
    CQtTrayIcon m_tray;
    CQtSoftphone m_softphone{&m_window.Widget()};
    CQtClipboard m_clipboard;
    CQtSimulator m_simulator;
    CQtMinipop m_minipop;
    CQtNotificationMinipop m_notifiedMinipop{m_minipop};
    CQtSettings m_settings;
    CQtAbout m_about;
    CQtOpener m_opener;
    // The stand-in desktop client's windows, which it shows until the session ends.
    CQtRemedyUserScreen m_remedyScreen;
    std::shared_ptr<CRemedyStandin> m_standin;
    CRemedyUserPorts m_remedyUser;
    // The web form's browser; it closes with the session.
    CSessionBrowser m_browser{m_loop};
    CBrowserLaunch m_browserLaunch;
    std::unique_ptr<CSessionEndRelay> m_signals;
    std::unique_ptr<CQtCommandsOutsideWaits> m_trayCommands;  // while started
    // Offered on the session bus while started.
    CQtCallService m_callService{QDBusConnection::sessionBus()};
};

// The desktop front end for RunClient, with the stand-in desktop client in standinStart.
CClientFrontEnd DesktopFrontEnd(int& argc, char** argv, RemedyStandinStart standinStart,
                                const std::string& seedFile, const CBrowserChoice& browser);

}  // namespace kova
