// CMainDlg's frame: wiring the parts together, the start-up sequence, the window timers, the
// tray notifications and the ends of the program (Exit and the end of the session).
#include "shell/main_dlg.h"

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "shell/help_file.h"

namespace kova {

const std::vector<CMenuItem>& TrayMenuItems() {
    static const std::vector<CMenuItem> items = {
        {CmdSelectExtension, "Select &Extension"},
        {CmdSoftphone, "&Softphone..."},
        {CmdOpen, "&Open..."},
        {CmdChangeUser, "Change User"},
        {CmdExit, "E&xit"},
        {CmdAbout, "About..."},
    };
    return items;
}

CMainDlg::CMainDlg(const CMainDlgParts& parts)
    : m_parts(parts),
      m_bSimulator(parts.m_bSimulator),
      m_trayState(parts.m_ui.m_tray),
      m_remedyPop(parts.m_pRemedyUser == nullptr || parts.m_ui.m_pNotices == nullptr ||
                          parts.m_ui.m_pLoginDialog == nullptr
                      ? nullptr
                      : std::make_unique<CRemedyPop>(
                            *parts.m_pRemedyUser, *parts.m_ui.m_pNotices, parts.m_mainLoop,
                            *parts.m_ui.m_pLoginDialog, m_popConfiguration, m_line,
                            [this] { return static_cast<int>(m_callList.CountCalls()); })),
      m_popWnd(parts.m_ui.m_pMinipopView == nullptr
                   ? nullptr
                   : std::make_unique<CPopWnd>(parts.m_mainLoop, *parts.m_ui.m_pMinipopView,
                                               RemedyPopTarget())),
      m_softphone(parts.m_ui.m_pSoftphoneView == nullptr
                      ? nullptr
                      : std::make_unique<CSoftphone>(CSoftphonePorts{
                            parts.m_link, m_line, parts.m_ui.m_boxes, *parts.m_ui.m_pSoftphoneView,
                            parts.m_ui.m_pClipboard})),
      m_eventHandler(CEventHandlerPorts{
          parts.m_link, m_callList, m_line, parts.m_ui.m_boxes, parts.m_ui.m_devices, m_trayState,
          parts.m_commandQueue, m_popConfiguration, RemedyPopTarget(), parts.m_webPop,
          PopWindowTarget(),
          m_softphone ? static_cast<ISoftphoneEventSink&>(*m_softphone) : parts.m_softphone}),
      m_connection(CConnectionParts{
          parts.m_link, m_line, m_ini, parts.m_ui.m_boxes, parts.m_ui.m_serverFields,
          parts.m_ui.m_preferences, parts.m_ui.m_devices, parts.m_ui.m_window,
          parts.m_ui.m_serverDialog, parts.m_ui.m_extensionDialog, parts.m_ui.m_agentDialog,
          m_trayState, parts.m_commandQueue, parts.m_mainLoop,
          [this] { return m_popConfiguration.Settings().m_bAgentLogin; },
          m_eventHandler.ConnectCallback(), this, [this] { m_eventHandler.OnLinkReplaced(); }}),
      m_clientTypeSelection(parts.m_link, parts.m_ui.m_preferences, m_popConfiguration, m_ini),
      m_simulator(parts.m_ui.m_pSimulatorView == nullptr
                      ? nullptr
                      : std::make_unique<CSimulator>(*parts.m_ui.m_pSimulatorView,
                                                     parts.m_ui.m_boxes,
                                                     m_eventHandler.ConnectCallback(), this)) {
    if (IOpener* opener = parts.m_ui.m_pOpener; opener != nullptr) {
        const std::string program = ProgramPath();
        if (parts.m_ui.m_pSettingsView != nullptr) {
            m_settingsDlg = std::make_unique<CSettingsDlg>(*parts.m_ui.m_pSettingsView, *opener,
                                                           *this, m_ini, m_popConfiguration,
                                                           m_bSimulator, HelpFilePath(program));
        }
        if (parts.m_ui.m_pAboutView != nullptr) {
            m_aboutDlg = std::make_unique<CAboutDlg>(*parts.m_ui.m_pAboutView, *opener,
                                                     AboutLinkAddress(program), GetLogFilePath());
        }
    }
    if (m_popWnd) {
        // Its click pops for the extension the main window registered.
        m_popWnd->SetLineState(&m_line);
    }
}

IRemedyPop& CMainDlg::RemedyPopTarget() {
    return m_remedyPop ? static_cast<IRemedyPop&>(*m_remedyPop) : m_parts.m_remedyPop;
}

IPopWindow& CMainDlg::PopWindowTarget() {
    return m_popWnd ? static_cast<IPopWindow&>(*m_popWnd) : m_parts.m_popWindow;
}

CMainDlg::~CMainDlg() {
    m_parts.m_mainLoop.KillTimer(this, IDT_SHOW_MAIN);
    m_parts.m_mainLoop.KillTimer(this, IDT_EXIT_WAIT);
    m_parts.m_commandQueue.StopCommandQueue();
    m_trayState.RemoveTrayIcon();
}

void CMainDlg::OnInitDialog() {
    m_parts.m_ui.m_tray.SetMenu(TrayMenuItems(), kTrayMenuDefault);
    m_trayState.SetTrayIcon(IconUnregistered, "Register Extension");
    LoadControls();
    m_parts.m_commandQueue.DeleteStaleCommandFiles();
    if (m_connection.ConnectAtStartup()) {
        m_parts.m_mainLoop.StartTimer(this, IDT_SHOW_MAIN, kShowMainDelayMs,
                                      [this] { OnShowMainTimer(); });
        return;
    }
    // A tray icon alone gives the agent nowhere to type a server or press Connect.
    m_bShowMainWindow = true;
    m_parts.m_ui.m_window.ShowWindow();
}

void CMainDlg::OnShowMainTimer() {
    m_parts.m_mainLoop.KillTimer(this, IDT_SHOW_MAIN);
    if (m_bShowMainWindow) {
        m_bShowMainWindow = false;
        m_parts.m_ui.m_window.ShowWindow();
    }
}

void CMainDlg::OnTrayDoubleClick() {
    OnCommand(TrayMenuItems()[kTrayMenuDefault].m_nCommandId, NotifyNone);
}

void CMainDlg::OnExit() {
    // The first Exit's wait is running; events are already ignored.
    if (m_line.IsExiting()) {
        return;
    }
    m_connection.OnExit();
    m_parts.m_mainLoop.StartTimer(this, IDT_EXIT_WAIT, kExitWaitMs, [this] { OnExitWaitOver(); });
}

void CMainDlg::OnExitWaitOver() {
    m_parts.m_mainLoop.KillTimer(this, IDT_EXIT_WAIT);
    // No browser is controlled in this build, so there is none to release.
    m_parts.m_ui.m_window.HideWindow();
    m_parts.m_mainLoop.Quit(1);
}

void CMainDlg::OnSessionEnd() {
    m_connection.OnSessionEnd();
    // Nothing the server says now is shown: the program is ending.
    m_line.SetExiting();
    m_parts.m_mainLoop.Quit(0);
}

}  // namespace kova
