// CMainDlg: the presenter of the main window. Over the run-time state the composition root
// hands it, it owns the parts of the main window (event handling, connection, the softphone,
// simulator, settings and About windows) and dispatches the window's and the tray menu's
// commands and timers to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pop/client_type_selection.h"
#include "ports/commands.h"
#include "ports/tray_icon.h"
#include "shell/about_dlg.h"
#include "shell/main_dlg_ports.h"
#include "shell/settings_dlg.h"
#include "shell/simulator.h"
#include "telephony/call_control.h"
#include "telephony/connection_manager.h"
#include "telephony/event_handler.h"
#include "telephony/softphone.h"

namespace kova {

// Shows the main window a second after a successful start-up connection when an attempt
// before it failed.
inline constexpr int IDT_SHOW_MAIN = 123;
inline constexpr std::uint32_t kShowMainDelayMs = 1000;
// Exit waits this long between leaving the server and ending, so the notice goes out.
inline constexpr int IDT_EXIT_WAIT = 124;
inline constexpr std::uint32_t kExitWaitMs = 1000;

// The tray menu (menu resource 201) in its order, and its default item.
const std::vector<CMenuItem>& TrayMenuItems();
inline constexpr int kTrayMenuDefault = 0;

class CMainDlg : public ICommandTarget {
  public:
    explicit CMainDlg(const CMainDlgPorts& ports);
    // Stops the command queue, removes the tray icon when it was added, kills the timers.
    ~CMainDlg() override;
    CMainDlg(const CMainDlg&) = delete;
    CMainDlg& operator=(const CMainDlg&) = delete;

    // The start-up sequence: tray icon, the controls from the settings, the connection (or
    // the reconnect timer).
    void OnInitDialog();

    void OnCommand(int commandId, int notification) override;
    // The desktop session ends: the leaving notice, then the program ends (exit code 0).
    void OnSessionEnd() override;
    void OnTrayDoubleClick() override;

    // Dials destination from the registered extension as the softphone's "&Dial" does (its
    // rules and boxes), showing the softphone with the number in it. For other programs and
    // clicked links; main thread only.
    void DialDestination(const std::string& destination);
    // As DialDestination, but at start-up: while the line is connected and not yet
    // registered, the softphone shows the number and the dial waits for the agent's
    // registration ("Select &Extension"); a line that is not connected says so at once.
    void DialWhenRegistered(const std::string& destination);

    const CLineState& LineState() const { return m_line; }
    const CCallList& CallList() const { return m_callList; }
    const CPopConfiguration& PopConfiguration() const { return m_popConfiguration; }
    const CTrayState& TrayState() const { return m_trayState; }
    bool IsSimulatorEnabled() const { return m_bSimulator; }
    bool IsExiting() const { return m_line.IsExiting(); }
    // What another program on the desktop may ask of the line.
    ICallControl& CallControl() { return m_callControl; }

  private:
    // main_dlg_settings.cpp
    void Apply();
    void StoreTickedDevice();
    void OnLoggingLevelChange(int notification);
    void LoadControls();
    void SetFullLogging(int level);

    // main_dlg_commands.cpp
    void OnOpen();
    void OnClose();
    void OnCancel();
    void OnDeleteLog();
    void OnSimulator();

    // main_dlg_dial.cpp
    void OnSelectExtension();

    // main_dlg.cpp
    void OnShowMainTimer();
    void OnExit();
    void OnExitWaitOver();

    CMainDlgPorts m_ports;
    const bool m_bSimulator;
    CIniFile& m_ini;
    CLineState& m_line;
    CCallList& m_callList;
    CPopConfiguration& m_popConfiguration;
    CTrayState& m_trayState;
    // Before the event handling, which hands it the events while it is open.
    CSoftphone m_softphone;
    CEventHandler m_eventHandler;
    CConnectionManager m_connection;
    CClientTypeSelection m_clientTypeSelection;
    CSimulator m_simulator;
    CSettingsDlg m_settingsDlg;
    CAboutDlg m_aboutDlg;
    CCallControl m_callControl;
    // A connection attempt failed: the agent is to see the main window.
    bool m_bShowMainWindow = false;
    // The destination DialWhenRegistered keeps for the registration; empty when none waits.
    std::string m_strDialOnRegistration;
};

}  // namespace kova
