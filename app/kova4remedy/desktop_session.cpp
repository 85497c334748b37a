// The desktop session's ports and what feeds the main window: the tray, the main window's
// controls, the ending signals and the desktop's log-off.
#include "desktop_session.h"

#include <QDialog>
#include <QSessionManager>

#include "foundation/diagnostic_log.h"
#include "standin_setup.h"

namespace kova {

CDesktopSession::CDesktopSession(int& argc, char** argv, RemedyStandinStart standinStart,
                                 const std::string& seedFile, const CBrowserChoice& browser)
    : m_application(argc, argv),
      m_standin(CreateStandin(standinStart, seedFile, "CDesktopSession")),
      m_remedyUser(m_standin->Ports()),
      m_browserLaunch(BrowserLaunchOf(browser)) {
    // A tray program: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("kova4remedy"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kova4remedy"));
    QApplication::setWindowIcon(m_window.Widget().windowIcon());
    // On this platform the desktop client lives in the program: its windows are ours to draw.
    m_remedyScreen.SetMinimisedListener(
        [standin = std::weak_ptr<CRemedyStandin>(m_standin)](bool minimised) {
            if (const auto alive = standin.lock()) {
                alive->SetFrameMinimised(minimised);
            }
        });
    m_standin->SetScreen(&m_remedyScreen);
}

CDesktopSession::~CDesktopSession() {
    Stop();
    m_standin->SetScreen(nullptr);
}

CFrontEndPorts CDesktopSession::Ports() {
    return CFrontEndPorts{
        m_loop,
        CUserInterfacePorts{m_boxes, m_connectionDialogs, m_connectionDialogs, m_loginDialogs,
                            m_window, m_window, m_window, m_window, m_tray, m_softphone,
                            m_clipboard, m_simulator, m_settings, m_about, m_opener},
        CPopPorts{m_notifiedMinipop, m_remedyUser, m_notices, m_loginDialogs, m_browser.Ports(),
                  m_browserLaunch},
        &m_callService};
}

bool CDesktopSession::Start(CMainDlg& mainWindow, ISessionEnding& ending) {
    m_window.SetCommandTarget(&mainWindow);
    m_trayCommands = std::make_unique<CQtCommandsOutsideWaits>(m_loop, mainWindow);
    m_tray.SetCommandTarget(m_trayCommands.get());
    // Logging off asks the program to end: the server is told the client is leaving. It may
    // come during a connection attempt, which it ends at once; the core hears of it after,
    // as of the tray's commands.
    QObject::connect(&m_application, &QGuiApplication::commitDataRequest, &m_application,
                     [this, &ending](QSessionManager&) {
                         ending.OnSessionEnding();
                         m_trayCommands->OnSessionEnd();
                     });
    if (StandInForMissingTray(m_tray, m_window)) {
        AppendLog(
            "CDesktopSession::Start. The desktop has no system tray; the main window is "
            "shown instead");
        // After the start-up sequence, which leaves the window hidden.
        m_loop.Post([this] { m_window.ShowWindow(); });
    }
    m_callService.Offer(mainWindow.CallControl());
    m_signals = std::make_unique<CSessionEndRelay>(m_loop, mainWindow, &ending);
    return m_signals->Start();
}

void CDesktopSession::Stop() {
    m_window.SetCommandTarget(nullptr);
    m_tray.SetCommandTarget(nullptr);
    QObject::disconnect(&m_application, &QGuiApplication::commitDataRequest, nullptr, nullptr);
    m_callService.Withdraw();
    if (m_signals) {
        m_signals->Stop();
        m_signals.reset();
    }
}

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Before Qt starts: it reads QT_QPA_PLATFORM once, when the application is made.
CDesktopPlatform TakeDesktopPlatform() {
    const CDesktopPlatform platform = ChooseDesktopPlatform(CDesktopEnvironment{
        Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"), Variable("QT_QPA_PLATFORM")});
    if (!platform.m_strQtPlatform.empty()) {
        ::setenv("QT_QPA_PLATFORM", platform.m_strQtPlatform.c_str(), 1);
    }
    AppendLog(platform.m_strLogLine);
    return platform;
}

}  // namespace

CClientFrontEnd DesktopFrontEnd(int& argc, char** argv, RemedyStandinStart standinStart,
                                const std::string& seedFile, const CBrowserChoice& browser) {
    return CClientFrontEnd{[&argc, argv, standinStart, seedFile, browser] {
                               const CDesktopPlatform platform = TakeDesktopPlatform();
                               auto session = std::make_unique<CDesktopSession>(
                                   argc, argv, standinStart, seedFile, browser);
                               session->UsePlatform(platform);
                               // Qt has read it; the programs the client starts choose their own.
                               if (!platform.m_strQtPlatform.empty()) {
                                   ::unsetenv("QT_QPA_PLATFORM");
                               }
                               return session;
                           },
                           std::string()};
}

}  // namespace kova
