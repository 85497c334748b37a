// Server settings, connecting at start-up, from the button and by the reconnect timer.
#include "telephony/connection_manager.h"

#include <cstddef>
#include <utility>

#include "foundation/ascii_text.h"
#include "foundation/diagnostic_log.h"
#include "foundation/settings_keys.h"
#include "foundation/user_values.h"
#include "telephony/flag_scope.h"

namespace kova {
namespace {

constexpr int kPlacementCount = 5;  // "&Top Left" ... "B&ottom Right"
constexpr std::size_t kConnectTextLimit = 39;

}  // namespace

CConnectionManager::CConnectionManager(CConnectionPorts ports) : m_ports(std::move(ports)) {}

CConnectionManager::~CConnectionManager() {
    // The timer's callback holds this manager's address, so it must not outlive it.
    KillReconnectTimer();
}

bool CConnectionManager::LoadServerSettings() {
    const std::string server = ReadSetting(m_ports.m_ini, kServerSetting);
    const std::string port = ReadSetting(m_ports.m_ini, kPortSetting);
    if (!server.empty()) {
        m_ports.m_serverFields.SetHostText(server);
        m_strServerHost = server;
    }
    m_ports.m_serverFields.SetPortText(port);
    m_strServerPort = port;
    return !server.empty();
}

bool CConnectionManager::SaveServerSettings(const std::string& host, const std::string& port) {
    // The writer refuses line breaks, so a typed host cannot add keys to the file.
    const bool hostWritten = WriteSetting(m_ports.m_ini, kServerSetting, host);
    const bool portWritten = WriteSetting(m_ports.m_ini, kPortSetting, port);
    return hostWritten && portWritten;
}

void CConnectionManager::SetServerAddress(const std::string& host, const std::string& port) {
    m_strServerHost = host;
    m_strServerPort = port;
}

bool CConnectionManager::ConnectToServer() {
    if (m_bConnecting || m_ports.m_line.IsExiting()) {
        return false;
    }
    CFlagScope connecting(m_bConnecting);

    if (!LoadServerSettings()) {
        const auto address = m_ports.m_serverDialog.RunServerConnection(kPortSetting.defaultText);
        // Exit or the session's end may have come while the dialog was open (closing it): the
        // program is ending, and nothing more is asked.
        if (m_ports.m_line.IsExiting()) {
            return false;
        }
        if (!address) {
            m_ports.m_boxes.ShowBox("Kova",
                                    "You need to enter the Kova Server hostname or IP address for "
                                    "computer telephony integration features",
                                    BoxIcon::Warning, BoxButtons::Ok);
            return false;
        }
        SaveServerSettings(address->m_strHost, address->m_strPort);
        // Only what reached the settings file is used.
        if (!LoadServerSettings()) {
            m_ports.m_boxes.ShowBox("Kova",
                                    "An error occurred getting your Server host settings. This is "
                                    "required for computer telephony integration features",
                                    BoxIcon::Warning, BoxButtons::Ok);
            return false;
        }
    }

    if (m_ports.m_linkReplaced) {
        m_ports.m_linkReplaced();
    }
    const int result = m_ports.m_link.Connect(m_strServerHost, m_strServerPort, m_ports.m_callback,
                                              kConnectTimeoutMs);
    if (result != 0) {
        AppendLog("Failed to connect to Kova Server " + m_strServerHost + " on port " +
                  m_strServerPort);
        return false;
    }

    m_ports.m_serverFields.SetConnectText("Disconnect");
    m_ports.m_preferences.EnableClientType(true);
    int placement = ReadDialPlacement();
    if (placement < 0 || placement >= kPlacementCount) {
        placement = 0;
    }
    m_ports.m_preferences.SelectPlacement(placement);
    return true;
}

bool CConnectionManager::ConnectAtStartup() {
    if (ConnectToServer()) {
        m_ports.m_line.SetConnected(true);
        return true;
    }
    m_ports.m_line.SetConnected(false);
    // Exit was chosen while the attempt's dialog was open: no retry.
    if (m_ports.m_line.IsExiting()) {
        return false;
    }
    AppendLog(
        "CMainDlg.OnInitDialog. Failed to connect to Kova Server.  Setting reconnect timer (2 "
        "mins)");
    StartReconnectTimer();
    return false;
}

void CConnectionManager::OnReconnectTimer() {
    // The tick may come while an attempt or its dialog is still open.
    if (m_bConnecting) {
        return;
    }
    if (m_ports.m_line.IsConnected() || m_ports.m_line.IsExiting()) {
        KillReconnectTimer();
        return;
    }
    if (ConnectToServer()) {
        KillReconnectTimer();
        m_ports.m_line.SetConnected(true);
        AppendLog("CMainDlg::OnTimer.  Reconnect succeeded");
    } else {
        AppendLog("CMainDlg::OnTimer.  Failed to reconnect");
    }
}

void CConnectionManager::OnConnectButton() {
    if (m_bConnecting) {
        return;
    }
    const std::string text = m_ports.m_serverFields.ConnectText().substr(0, kConnectTextLimit);
    if (!EqualsIgnoringAsciiCase(text, "Connect") && !EqualsIgnoringAsciiCase(text, "&Connect")) {
        // Registration and calls stay; the server's closing of the link unregisters the line.
        m_ports.m_link.SendDisconnect();
        m_ports.m_line.SetConnected(false);
        m_ports.m_serverFields.SetConnectText("Connect");
        return;
    }
    LoadServerSettings();
    // The next device list comes with the new connection.
    m_ports.m_devices.ClearDevices();
    if (ConnectToServer()) {
        m_ports.m_serverFields.SetConnectText("Disconnect");
        m_ports.m_line.SetConnected(true);
    } else {
        m_ports.m_serverFields.SetConnectText("Connect");
        m_ports.m_line.SetConnected(false);
    }
}

void CConnectionManager::StartReconnectTimer() {
    m_ports.m_mainLoop.StartTimer(TimerOwner(), IDT_RECONNECT, m_nReconnectPeriodMs,
                                  [this] { OnReconnectTimer(); });
}

void CConnectionManager::KillReconnectTimer() {
    m_ports.m_mainLoop.KillTimer(TimerOwner(), IDT_RECONNECT);
}

const void* CConnectionManager::TimerOwner() const {
    return m_ports.m_pTimerOwner != nullptr ? m_ports.m_pTimerOwner : this;
}

}  // namespace kova
