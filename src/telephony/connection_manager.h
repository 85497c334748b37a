// CConnectionManager: bringing the client onto the telephony server and the agent's extension
// under its control: server settings, connecting (at start-up, from the button and by the
// reconnect timer), registering and logging off, and releasing the line on exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ini_file.h"
#include "link/cti_link.h"
#include "ports/dialogs.h"
#include "ports/main_loop.h"
#include "ports/main_window_view.h"
#include "ports/message_boxes.h"
#include "telephony/command_queue_timer.h"
#include "telephony/line_state.h"
#include "telephony/tray_state.h"

namespace kova {

// The main window's window timer that retries a failed start-up connection.
inline constexpr int IDT_RECONNECT = 152;
inline constexpr std::uint32_t kReconnectPeriodMs = 120000;
inline constexpr std::uint32_t kConnectTimeoutMs = 20000;
inline constexpr std::uint32_t kRegisterTimeoutMs = 2000;

// What the connection and registration act on; every part outlives the manager.
struct CConnectionPorts {
    ICtiLink& m_link;
    CLineState& m_line;
    const CIniFile& m_ini;
    IMessageBoxes& m_boxes;
    IServerFieldsView& m_serverFields;
    IPreferencesView& m_preferences;
    IDeviceListView& m_devices;
    IWindowView& m_window;
    IServerConnectionDialog& m_serverDialog;
    IExtensionDialog& m_extensionDialog;
    IAgentLoginDialog& m_agentDialog;
    CTrayState& m_tray;
    ICommandQueueTimer& m_commandQueue;
    IMainLoop& m_mainLoop;
    // Whether the server's private data asked for agent login instead of an extension.
    std::function<bool()> m_agentLogin;
    // Handed to Connect: every message of the connection goes to callback.
    ICtiLink::Callback m_callback;
    // The main window, which owns IDT_RECONNECT as it owns its other window timers.
    const void* m_pTimerOwner = nullptr;
    // Runs before each Connect, which ends the link there is without a word: a link still up
    // is to be handled as lost first.
    std::function<void()> m_linkReplaced;
};

class CConnectionManager {
  public:
    explicit CConnectionManager(CConnectionPorts ports);
    ~CConnectionManager();  // kills the reconnect timer
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    // Reads [Connection] Server and Port into the main window's fields and the address the
    // next connection uses; true when a server is set.
    bool LoadServerSettings();
    // Stores host and port in [Connection]; false when either was refused or not written.
    bool SaveServerSettings(const std::string& host, const std::string& port);
    // The address the next connection uses (Apply takes it from the main window's fields).
    void SetServerAddress(const std::string& host, const std::string& port);
    const std::string& GetServerHost() const { return m_strServerHost; }
    const std::string& GetServerPort() const { return m_strServerPort; }

    // Connects, asking for the server first when none is set; true when connected.
    bool ConnectToServer();
    // The start-up step: connect, or log and start the reconnect timer. True when connected.
    bool ConnectAtStartup();
    // A tick of IDT_RECONNECT.
    void OnReconnectTimer();
    // The period of IDT_RECONNECT from its next start; shortened only by tests.
    void SetReconnectPeriod(std::uint32_t periodMs) { m_nReconnectPeriodMs = periodMs; }

    // "&Connect" / "Disconnect".
    void OnConnectButton();
    // "Select &Extension": register the chosen extension or agent id, or log off.
    void OnLogonOff();
    // Stores the device as [Extn] Device and makes it the extension of the next registration.
    void SaveDevice(const std::string& device);

    // Exit: marks the client as exiting, releases the registered extension and tells the
    // server the client is leaving. From then on nothing connects or registers.
    void OnExit();
    // The desktop session ends: only the leaving notice.
    void OnSessionEnd();

  private:
    void LogOff();
    void Register();
    // The first device row showing device; -1 when none does.
    int FindDeviceRow(const std::string& device) const;
    void StartReconnectTimer();
    void KillReconnectTimer();
    const void* TimerOwner() const;

    CConnectionPorts m_ports;
    std::string m_strServerHost;
    std::string m_strServerPort;
    std::uint32_t m_nReconnectPeriodMs = kReconnectPeriodMs;
    // Dialogs and message boxes run the main loop inside them: a second attempt or a second
    // "Select &Extension" must not start while one is still open.
    bool m_bConnecting = false;
    bool m_bInLogonOff = false;
};

}  // namespace kova
