// CMainDlg's command table: the main window's buttons and combo boxes and the tray menu's
// items, each handed to the part it belongs to.
#include "shell/main_dlg.h"

#include "foundation/diagnostic_log.h"

namespace kova {

void CMainDlg::OnCommand(int commandId, int notification) {
    // Between Exit and the end of the program nothing more is done.
    if (m_line.IsExiting()) {
        return;
    }
    switch (commandId) {
        case CmdClose:
            OnClose();
            break;
        case CmdCancel:
            OnCancel();
            break;
        case CmdApply:
            Apply();
            break;
        case CmdSettings:
            m_settingsDlg.Open();
            break;
        case CmdConnect:
            m_connection.OnConnectButton();
            break;
        case CmdDeleteLog:
            OnDeleteLog();
            break;
        case CmdOutputLogLevel:
            OnLoggingLevelChange(notification);
            break;
        case CmdClientType:
            m_clientTypeSelection.OnClientTypeCommand(notification);
            break;
        case CmdSelectExtension:
            OnSelectExtension();
            break;
        case CmdSoftphone:
            m_softphone.Open();
            break;
        case CmdSimulator:
            OnSimulator();
            break;
        case CmdOpen:
            OnOpen();
            break;
        case CmdChangeUser:
            m_ports.m_webPop.ChangeUser();
            break;
        case CmdExit:
            OnExit();
            break;
        case CmdAbout:
            m_aboutDlg.Open();
            break;
        default:
            break;
    }
}

void CMainDlg::OnOpen() {
    m_ports.m_ui.m_window.ShowWindow();
}

void CMainDlg::OnClose() {
    m_ports.m_ui.m_window.HideWindow();
    Apply();
}

void CMainDlg::OnCancel() {
    // Typed changes stay in the controls for a later Apply or Close.
    m_ports.m_ui.m_window.HideWindow();
}

void CMainDlg::OnDeleteLog() {
    DeleteLogFile();
}

void CMainDlg::OnSimulator() {
    // The settings dialog's "&Simulator" can be pressed only with the sim switch.
    if (!m_bSimulator) {
        return;
    }
    m_simulator.Open();
}

}  // namespace kova
