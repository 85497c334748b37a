// The Windows desktop session's ports and what feeds the main window: the tray, the log-off
// and shut-down, and the console's close.
#include "win32_desktop_session.h"

#include <string>

#include "foundation/diagnostic_log.h"

namespace kova {

CWin32DesktopSession::CWin32DesktopSession(const CBrowserChoice& browser)
    : m_browserLaunch(BrowserLaunchOf(browser)) {
    // Another apartment on this thread would leave every pop without the automation.
    if (FAILED(m_apartment.Code())) {
        AppendLog("CWin32DesktopSession. COM could not be initialised. Error " +
                  std::to_string(static_cast<unsigned long>(m_apartment.Code())));
    }
}

CWin32DesktopSession::~CWin32DesktopSession() {
    Stop();
}

CFrontEndPorts CWin32DesktopSession::Ports() {
    return CFrontEndPorts{
        m_loop,
        CUserInterfacePorts{m_boxes, m_connectionDialogs, m_connectionDialogs, m_loginDialogs,
                            m_mainWindow, m_mainWindow, m_mainWindow, m_mainWindow, m_tray,
                            m_softphone, m_clipboard, m_simulator, m_settings, m_about, m_opener},
        CPopPorts{m_minipop, m_remedyCom.Ports(), m_notices, m_loginDialogs, m_browser.Ports(),
                  m_browserLaunch}};
}

bool CWin32DesktopSession::Start(CMainDlg& mainWindow, ISessionEnding& ending) {
    m_commands = std::make_unique<CWin32CommandsOutsideWaits>(m_loop, mainWindow);
    m_tray.SetCommandTarget(m_commands.get());
    m_mainWindow.SetCommandTarget(&mainWindow);  // it hands presses on outside waits itself
    // Logging off or shutting down: the server is told the client is leaving. The query may
    // come during a connection attempt, which it ends at once; the core hears of it after.
    m_sessionEndWindow = std::make_unique<CWin32SessionEndWindow>([this, &ending] {
        AppendLog("CWin32DesktopSession. The desktop session ends");
        ending.OnSessionEnding();
        m_commands->OnSessionEnd();
    });
    // The console's close, where the program was started from one.
    m_consoleEnd = std::make_unique<CSessionEndRelay>(m_loop, mainWindow, &ending);
    return m_consoleEnd->Start();
}

void CWin32DesktopSession::Stop() {
    m_tray.SetCommandTarget(nullptr);
    m_mainWindow.SetCommandTarget(nullptr);
    if (m_consoleEnd) {
        m_consoleEnd->Stop();
        m_consoleEnd.reset();
    }
    m_sessionEndWindow.reset();
    m_commands.reset();
}

CClientFrontEnd Win32DesktopFrontEnd(const CBrowserChoice& browser) {
    return CClientFrontEnd{[browser] { return std::make_unique<CWin32DesktopSession>(browser); },
                           std::string()};
}

}  // namespace kova
