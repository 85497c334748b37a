// CMainDlg's command table: the main window's buttons and combo boxes and the tray menu's
// items, each handed to the part it belongs to.
#include "foundation/diagnostic_log.h"
#include "shell/main_dlg.h"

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
            OnSettings();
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
            m_connection.OnLogonOff();
            break;
        case CmdSoftphone:
            OnSoftphone();
            break;
        case CmdSimulator:
            OnSimulator();
            break;
        case CmdOpen:
            OnOpen();
            break;
        case CmdChangeUser:
            OnNotInThisBuild("CMainDlg::OnChangeUser", "The web client's login");
            break;
        case CmdExit:
            OnExit();
            break;
        case CmdAbout:
            OnAbout();
            break;
        default:
            break;
    }
}

void CMainDlg::OnOpen() {
    m_parts.m_ui.m_window.ShowWindow();
}

void CMainDlg::OnClose() {
    m_parts.m_ui.m_window.HideWindow();
    Apply();
}

void CMainDlg::OnCancel() {
    // Typed changes stay in the controls for a later Apply or Close.
    m_parts.m_ui.m_window.HideWindow();
}

void CMainDlg::OnDeleteLog() {
    DeleteLogFile();
}

void CMainDlg::OnSoftphone() {
    if (!m_softphone) {
        OnNotInThisBuild("CMainDlg::OnSoftphone", "The softphone window");
        return;
    }
    m_softphone->Open();
}

void CMainDlg::OnSimulator() {
    // The settings dialog's "&Simulator" can be pressed only with the sim switch.
    if (!m_bSimulator) {
        return;
    }
    if (!m_simulator) {
        OnNotInThisBuild("CMainDlg::OnSimulator", "The call simulator");
        return;
    }
    m_simulator->Open();
}

void CMainDlg::OnSettings() {
    if (!m_settingsDlg) {
        OnNotInThisBuild("CMainDlg::OnSettings", "The settings dialog");
        return;
    }
    m_settingsDlg->Open();
}

void CMainDlg::OnAbout() {
    if (!m_aboutDlg) {
        OnNotInThisBuild("CMainDlg::OnAbout", "The About box");
        return;
    }
    m_aboutDlg->Open();
}

void CMainDlg::OnNotInThisBuild(const std::string& place, const std::string& window) {
    AppendLog(place + ". " + window + " is not available in this build");
}

}  // namespace kova
