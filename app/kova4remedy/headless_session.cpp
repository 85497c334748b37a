// The headless session's ports and the threads that feed the main window: the console's
// reader and the signal watcher.
#include "headless_session.h"

#include "standin_setup.h"

namespace kova {

CHeadlessSession::CHeadlessSession(RemedyStandinStart standinStart, const std::string& seedFile,
                                   const CBrowserChoice& browser)
    : m_browserLaunch(BrowserLaunchOf(browser)),
      m_standin(CreateStandin(standinStart, seedFile, "CHeadlessSession")),
      m_remedyUser(m_standin->Ports()) {}

namespace {

// The stand-in's open form windows, as "remedy show" writes them: a "Form window:" line with
// the title (and entry id) of each, then its fields.
std::string DescribeFormWindows(const CRemedyStandin& standin) {
    std::string text;
    const std::vector<CStandinWindowView> windows = standin.Windows();
    // The count comes first, so no windows still gives "Form windows: 0". A window titled Case
    // with entry id 12 gives "Form window: Case (entry 12)"; with an empty id the brackets are
    // left out.
    text += "Form windows: " + std::to_string(windows.size()) + "\n";
    for (const CStandinWindowView& window : windows) {
        text += "Form window: " + window.m_strTitle;
        if (!window.m_strEntryId.empty()) {
            text += " (entry " + window.m_strEntryId + ")";
        }
        text += "\n";
        for (const auto& [field, value] : window.m_fields) {
            text += "  " + field + "=" + value + "\n";
        }
    }
    return text;
}

}  // namespace

// Ends the console and the relay before the members they use are destroyed; after an earlier Stop
// this does nothing.
CHeadlessSession::~CHeadlessSession() {
    Stop();
}

CFrontEndPorts CHeadlessSession::Ports() {
    return CFrontEndPorts{
        m_loop,
        CUserInterfacePorts{m_boxes, m_dialogs, m_dialogs, m_dialogs, m_window, m_window, m_window,
                            m_window, m_tray, m_softphone, m_clipboard, m_simulator, m_settings,
                            m_about, m_opener},
        CPopPorts{m_minipop, m_remedyUser, m_notices, m_dialogs, m_browser.Ports(),
                  m_browserLaunch}};
}

bool CHeadlessSession::Start(CMainDlg& mainWindow, ISessionEnding& ending) {
    m_signals = std::make_unique<CSessionEndRelay>(m_loop, mainWindow, &ending);
    // The console keeps pointers to members and a callback holding this, so it must not outlive
    // the session.
    m_console = std::make_unique<CHeadlessConsole>(
        m_loop, mainWindow, &ending, m_window, m_tray,
        CHeadlessPhoneWindows{m_softphone, m_simulator, mainWindow.IsSimulatorEnabled(), &m_minipop,
                              [this] { return DescribeFormWindows(*m_standin); }, &m_settings,
                              &m_about, &m_dialogs});
    // Both are started before the results are combined: joining the calls with && would skip the
    // console when the signals fail. After a false return, one of them may still be running until
    // Stop.
    const bool signalsStarted = m_signals->Start();
    const bool consoleStarted = m_console->Start();
    return signalsStarted && consoleStarted;
}

// Undoes Start in reverse order. The null checks and resets make it harmless before Start or when
// called twice.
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

CClientFrontEnd HeadlessFrontEnd(RemedyStandinStart standinStart, const std::string& seedFile,
                                 const CBrowserChoice& browser) {
    // Captures copies, since the session is built only when this is called, perhaps after the
    // arguments are gone.
    return CClientFrontEnd{[standinStart, seedFile, browser] {
                               return std::make_unique<CHeadlessSession>(standinStart, seedFile,
                                                                         browser);
                           },
                           std::string()};
}

}  // namespace kova
