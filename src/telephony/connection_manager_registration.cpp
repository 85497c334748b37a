// CConnectionManager's registration side: "Select &Extension" (register or log off), the
// stored device, and releasing the line on exit.
#include "telephony/connection_manager.h"

#include <string>

#include "foundation/diagnostic_log.h"
#include "foundation/settings_keys.h"
#include "telephony/extension_dlg.h"
#include "telephony/flag_scope.h"

namespace kova {

void CConnectionManager::OnLogonOff() {
    // A second "Select &Extension" (a tray double-click) while a box or dialog of the first
    // is open would stack another one.
    if (m_bInLogonOff) {
        return;
    }
    CFlagScope busy(m_bInLogonOff);

    if (!m_ports.m_line.IsConnected()) {
        m_ports.m_boxes.ShowBox("Kova Client",
                                "You are not currently connected to the Kova Telephony Server.  "
                                "You may need to enter Kova Telephony Server connection settings "
                                "first",
                                BoxIcon::Warning, BoxButtons::Ok);
        m_ports.m_window.ShowWindow();
        return;
    }
    if (m_ports.m_line.IsRegistered()) {
        LogOff();
    } else {
        Register();
    }
}

void CConnectionManager::LogOff() {
    // The extension registered, even when Apply chose another one meanwhile; taken before the
    // question, during which events may change the line.
    const std::string device = m_ports.m_line.GetRequestDN();
    const int answer =
        m_ports.m_boxes.ShowBox("Logoff",
                                "Are you sure you would like to close your extension on "
                                "Kova Server?",
                                BoxIcon::Question, BoxButtons::YesNo);
    if (answer != AnswerYes) {
        return;
    }
    m_ports.m_commandQueue.StopCommandQueue();
    if (!device.empty()) {
        m_ports.m_link.RequestUnregister(device, kRegisterTimeoutMs);
    } else {
        AppendLog("CMainDlg::OnLogonOff() m_strThisDN blank");
    }
    m_ports.m_tray.SetTrayIcon(IconUnregistered, "Register Extension");
    m_ports.m_line.SetRegistered(false);
    if (const int row = FindDeviceRow(device); row >= 0) {
        m_ports.m_devices.SetDeviceChecked(row, false);
        m_ports.m_devices.SetDeviceStatus(row, "");
    }
    // The server's EventUnregistered empties the call list.
    AppendLog("Client unregistered");
}

void CConnectionManager::Register() {
    if (m_ports.m_agentLogin && m_ports.m_agentLogin()) {
        const auto agentId = m_ports.m_agentDialog.RunAgentLogin();
        if (!agentId) {
            m_ports.m_boxes.ShowBox("", "No agent ID entered", BoxIcon::None, BoxButtons::Ok);
            return;
        }
        m_ports.m_line.SetThisDN(*agentId);
    } else {
        CExtensionDlg dialog(m_ports.m_extensionDialog, m_ports.m_boxes, m_ports.m_devices,
                             m_ports.m_ini);
        const auto device = dialog.Run();
        if (!device) {
            m_ports.m_boxes.ShowBox("", "No device selected", BoxIcon::None, BoxButtons::Ok);
            return;
        }
        m_ports.m_line.SetThisDN(*device);
    }
    // Exit may have been chosen while the dialog was open.
    if (m_ports.m_line.IsExiting()) {
        return;
    }
    const std::string device = m_ports.m_line.GetThisDN();
    if (device.empty()) {
        m_ports.m_boxes.ShowBox("", "No device selected", BoxIcon::None, BoxButtons::Ok);
        return;
    }

    // An agent id is registered exactly like a device. A time-out answers the request id.
    const int result = m_ports.m_link.RequestRegister(device, kRegisterTimeoutMs);
    if (result > 0) {
        m_ports.m_tray.SetTrayIcon(IconRegistered, "Extn Registered");
        // The command queue reads the registered device from the timer thread: set it first.
        m_ports.m_line.SetRegisteredDN(device);
        m_ports.m_line.SetRegistered(true);
        m_ports.m_commandQueue.StartCommandQueue();
        if (const int row = FindDeviceRow(device); row >= 0) {
            m_ports.m_devices.SetDeviceChecked(row, true);
            m_ports.m_devices.SetDeviceStatus(row, "OK");
        }
        AppendLog("Client registered");
        return;
    }
    const std::string error = "Register extension error" + std::to_string(result);
    AppendLog(error);
    m_ports.m_boxes.ShowBox("", error, BoxIcon::None, BoxButtons::Ok);
}

void CConnectionManager::SaveDevice(const std::string& device) {
    // A refused write keeps the device in memory for this run.
    WriteSetting(m_ports.m_ini, kDeviceSetting, device);
    m_ports.m_line.SetThisDN(device);
}

void CConnectionManager::OnExit() {
    m_ports.m_line.SetExiting();
    // No reconnect after the client has left the server.
    KillReconnectTimer();
    if (m_ports.m_line.IsRegistered()) {
        m_ports.m_link.RequestUnregister(m_ports.m_line.GetRequestDN(), kRegisterTimeoutMs);
    }
    m_ports.m_link.SendDisconnect();
}

void CConnectionManager::OnSessionEnd() {
    m_ports.m_link.SendDisconnect();
}

int CConnectionManager::FindDeviceRow(const std::string& device) const {
    const int rows = m_ports.m_devices.DeviceCount();
    for (int row = 0; row < rows; ++row) {
        if (m_ports.m_devices.DeviceText(row) == device) {
            return row;
        }
    }
    return -1;
}

}  // namespace kova
