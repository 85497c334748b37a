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

CMainDlg::CMainDlg(const CMainDlgPorts& ports)
    : m_ports(ports),
      m_bSimulator(ports.m_bSimulator),
      m_ini(ports.m_state.m_ini),
      m_line(ports.m_state.m_line),
      m_callList(ports.m_state.m_callList),
      m_popConfiguration(ports.m_state.m_popConfiguration),
      m_trayState(ports.m_state.m_trayState),
      m_softphone(CSoftphonePorts{ports.m_link, m_line, ports.m_ui.m_boxes,
                                  ports.m_ui.m_softphoneView, &ports.m_ui.m_clipboard}),
      m_eventHandler(CEventHandlerPorts{ports.m_link, m_callList, m_line, ports.m_ui.m_boxes,
                                        ports.m_ui.m_devices, m_trayState, ports.m_commandQueue,
                                        m_popConfiguration, ports.m_remedyPop, ports.m_webPop,
                                        ports.m_popWindow, m_softphone, ports.m_pCallEvents}),
      m_connection(CConnectionPorts{
          ports.m_link, m_line, m_ini, ports.m_ui.m_boxes, ports.m_ui.m_serverFields,
          ports.m_ui.m_preferences, ports.m_ui.m_devices, ports.m_ui.m_window,
          ports.m_ui.m_serverDialog, ports.m_ui.m_extensionDialog, ports.m_ui.m_agentDialog,
          m_trayState, ports.m_commandQueue, ports.m_mainLoop,
          [this] { return m_popConfiguration.Settings().m_bAgentLogin; },
          m_eventHandler.ConnectCallback(), this, [this] { m_eventHandler.OnLinkReplaced(); }}),
      m_clientTypeSelection(ports.m_link, ports.m_ui.m_preferences, m_popConfiguration, m_ini),
      m_simulator(ports.m_ui.m_simulatorView, ports.m_ui.m_boxes, m_eventHandler.ConnectCallback()),
      m_settingsDlg(ports.m_ui.m_settingsView, ports.m_ui.m_opener, *this, m_ini,
                    m_popConfiguration, m_bSimulator, HelpFilePath(ProgramPath())),
      m_aboutDlg(ports.m_ui.m_aboutView, ports.m_ui.m_opener, AboutLinkAddress(ProgramPath()),
                 GetLogFilePath()),
      m_callControl(ports.m_link, m_line,
                    [this](const std::string& number) { DialDestination(number); }) {}

CMainDlg::~CMainDlg() {
    m_ports.m_mainLoop.KillTimer(this, IDT_SHOW_MAIN);
    m_ports.m_mainLoop.KillTimer(this, IDT_EXIT_WAIT);
    m_ports.m_commandQueue.StopCommandQueue();
    m_trayState.RemoveTrayIcon();
}

void CMainDlg::OnInitDialog() {
    m_ports.m_ui.m_tray.SetMenu(TrayMenuItems(), kTrayMenuDefault);
    m_trayState.SetTrayIcon(IconUnregistered, "Register Extension");
    LoadControls();
    m_ports.m_commandQueue.DeleteStaleCommandFiles();
    if (m_connection.ConnectAtStartup()) {
        m_ports.m_mainLoop.StartTimer(this, IDT_SHOW_MAIN, kShowMainDelayMs,
                                      [this] { OnShowMainTimer(); });
        return;
    }
    // A tray icon alone gives the agent nowhere to type a server or press Connect.
    m_bShowMainWindow = true;
    m_ports.m_ui.m_window.ShowWindow();
}

void CMainDlg::OnShowMainTimer() {
    m_ports.m_mainLoop.KillTimer(this, IDT_SHOW_MAIN);
    if (m_bShowMainWindow) {
        m_bShowMainWindow = false;
        m_ports.m_ui.m_window.ShowWindow();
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
    // Nothing more is written into a web form while the exit waits.
    m_ports.m_webPop.StopPop();
    m_ports.m_mainLoop.StartTimer(this, IDT_EXIT_WAIT, kExitWaitMs, [this] { OnExitWaitOver(); });
}

void CMainDlg::OnExitWaitOver() {
    m_ports.m_mainLoop.KillTimer(this, IDT_EXIT_WAIT);
    // No browser is controlled in this build, so there is none to release.
    m_ports.m_ui.m_window.HideWindow();
    m_ports.m_mainLoop.Quit(1);
}

void CMainDlg::OnSessionEnd() {
    m_connection.OnSessionEnd();
    // Nothing the server says now is shown: the program is ending.
    m_line.SetExiting();
    m_ports.m_mainLoop.Quit(0);
}

}  // namespace kova
