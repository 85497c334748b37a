// The headless session's ports and the threads that feed the main window: the console's
// reader and the signal watcher.
#include "headless_session.h"

namespace kova {

CHeadlessSession::CHeadlessSession(RemedyStandinStart standinStart)
    : m_standin(CRemedyStandin::Create(standinStart)), m_remedyUser(m_standin->Ports()) {
    m_standin->SetEntriesFile(StandinEntriesFilePath());
}

CHeadlessSession::~CHeadlessSession() {
    Stop();
}

CUserInterfacePorts CHeadlessSession::UserInterface() {
    return CUserInterfacePorts{m_boxes,      m_dialogs,    m_dialogs,  m_dialogs,  m_window,
                               m_window,     m_window,     m_window,   m_tray,     &m_softphone,
                               &m_clipboard, &m_simulator, &m_minipop, &m_notices, &m_dialogs};
}

bool CHeadlessSession::Start(CMainDlg& mainWindow) {
    m_signals = std::make_unique<CHeadlessSignals>(m_loop, mainWindow);
    m_console = std::make_unique<CHeadlessConsole>(
        m_loop, mainWindow, m_window,
        CHeadlessPhoneWindows{m_softphone, m_simulator, mainWindow.IsSimulatorEnabled(),
                              &m_minipop});
    const bool signalsStarted = m_signals->Start();
    const bool consoleStarted = m_console->Start();
    return signalsStarted && consoleStarted;
}

void CHeadlessSession::Stop() {
    if (m_console) {
        m_console->Stop();
        m_console.reset();
    }
    if (m_signals) {
        m_signals->Stop();
        m_signals.reset();
    }
}

CClientFrontEnd HeadlessFrontEnd(RemedyStandinStart standinStart) {
    return CClientFrontEnd{CHeadlessConsole::HelpText(), [standinStart] {
                               return std::make_unique<CHeadlessSession>(standinStart);
                           }};
}

}  // namespace kova
