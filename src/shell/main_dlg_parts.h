// What the program hands the main window: the link, the main loop, the user-interface ports
// and the targets of the parts the main window wires in. All of it outlives the main window.
#pragma once

#include "link/cti_link.h"
#include "ports/about_view.h"
#include "ports/clipboard.h"
#include "ports/dialogs.h"
#include "ports/main_loop.h"
#include "ports/main_window_view.h"
#include "ports/message_boxes.h"
#include "ports/minipop_view.h"
#include "ports/notice_window.h"
#include "ports/opener.h"
#include "ports/remedy_user.h"
#include "ports/settings_view.h"
#include "ports/simulator_view.h"
#include "ports/softphone_view.h"
#include "ports/tray_icon.h"
#include "telephony/command_queue_timer.h"
#include "telephony/pop_targets.h"

namespace kova {

// The front end's side: boxes, dialogs, the main window's controls and the tray.
struct CUserInterfacePorts {
    IMessageBoxes& m_boxes;
    IServerConnectionDialog& m_serverDialog;
    IExtensionDialog& m_extensionDialog;
    IAgentLoginDialog& m_agentDialog;
    IDeviceListView& m_devices;
    IServerFieldsView& m_serverFields;
    IPreferencesView& m_preferences;
    IWindowView& m_window;
    ITrayIcon& m_tray;
    // The softphone and the simulator windows, absent where the front end has none; the
    // clipboard may be absent too.
    ISoftphoneView* m_pSoftphoneView = nullptr;
    IClipboard* m_pClipboard = nullptr;
    ISimulatorView* m_pSimulatorView = nullptr;
    // The small pop window; without it the pops meant for it are only logged.
    IMinipopView* m_pMinipopView = nullptr;
    // The self-closing notices and the A R System login of the pops into the desktop client.
    INoticeWindow* m_pNotices = nullptr;
    ILoginDialog* m_pLoginDialog = nullptr;
    // "Kova for Remedy Settings", the About box and the desktop's opener that their help page,
    // log and link are opened with; without the opener neither dialog is offered.
    ISettingsView* m_pSettingsView = nullptr;
    IAboutView* m_pAboutView = nullptr;
    IOpener* m_pOpener = nullptr;
};

struct CMainDlgParts {
    ICtiLink& m_link;
    IMainLoop& m_mainLoop;
    CUserInterfacePorts m_ui;
    IRemedyPop& m_remedyPop;
    IWebPop& m_webPop;
    IPopWindow& m_popWindow;
    ISoftphoneEventSink& m_softphone;
    ICommandQueueTimer& m_commandQueue;
    // The command line ended in "sim": the settings dialog's "&Simulator" may be pressed.
    bool m_bSimulator = false;
    // The desktop help-desk client; with it (and the notices and the login dialog) the main
    // window pops into its forms, else m_remedyPop is used.
    const CRemedyUserPorts* m_pRemedyUser = nullptr;
};

}  // namespace kova
