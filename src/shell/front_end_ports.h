// What a front end hands the client: every port, each present. All of it outlives the
// client's session.
#pragma once

#include "ports/about_view.h"
#include "ports/browser.h"
#include "ports/call_control.h"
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

namespace kova {

// The main window's side: boxes, dialogs, the main window's controls, the tray and the
// windows the main window opens, with the desktop's opener of their help page, log and link.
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
    ISoftphoneView& m_softphoneView;
    IClipboard& m_clipboard;
    ISimulatorView& m_simulatorView;
    ISettingsView& m_settingsView;
    IAboutView& m_aboutView;
    IOpener& m_opener;
};

// The pops' side: the small pop window, the desktop help-desk client with the self-closing
// notices and the A R System login of the pops into it and into the web form, and the browser
// the web form is shown in, with how it is started.
struct CPopPorts {
    IMinipopView& m_minipopView;
    CRemedyUserPorts m_remedyUser;
    INoticeWindow& m_notices;
    ILoginDialog& m_loginDialog;
    CBrowserPorts m_browser;
    CBrowserLaunch m_browserLaunch;
};

struct CFrontEndPorts {
    IMainLoop& m_mainLoop;
    CUserInterfacePorts m_ui;
    CPopPorts m_pops;
    // Another program told of the extension's calls; absent where the front end offers none.
    ICallEventListener* m_pCallEvents = nullptr;
};

}  // namespace kova
