// The main window's test fixture: the port fakes, the run-time state, the log's lines and the
// server's events the tests deliver.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "foundation/ini_file.h"
#include "foundation/logging_level.h"
#include "foundation/settings_keys.h"
#include "foundation/user_values.h"
#include "shell/main_dlg.h"
#include "shell/pop_wnd.h"
#include "support/fake_cti_link.h"
#include "support/fake_dialog_views.h"
#include "support/fake_main_loop.h"
#include "support/fake_minipop_view.h"
#include "support/fake_phone_views.h"
#include "support/fake_pop_targets.h"
#include "support/fake_ui.h"
#include "support/logged_windows.h"
#include "support/temp_environment.h"

namespace kova {

inline constexpr const char* kNeedServer =
    "You need to enter the Kova Server hostname or IP address for computer telephony "
    "integration features";
inline constexpr const char* kStartupFailed =
    "CMainDlg.OnInitDialog. Failed to connect to Kova Server.  Setting reconnect timer (2 mins)";
inline constexpr const char* kServerLost =
    "Kova Server is no longer available.  No further telephony functionality will be available "
    "until the link can be resumed";
inline constexpr const char* kNotConnected =
    "You are not currently connected to the Kova Telephony Server.  You may need to enter Kova "
    "Telephony Server connection settings first";

// The texts of the log's lines, without their time stamps.
inline std::vector<std::string> LogTexts() {
    std::istringstream in(test::ReadFile(GetLogFilePath()));
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 26) {
            texts.push_back(line.substr(25, line.size() - 26));
        }
    }
    return texts;
}

inline std::size_t Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

inline bool Logged(const std::string& text) {
    for (const std::string& line : LogTexts()) {
        if (line == text) {
            return true;
        }
    }
    return false;
}

inline CCtiMessage Event(int type, const std::string& userData = {}) {
    CCtiMessage message;
    message.m_event.m_nType = type;
    message.m_event.m_strUserData = userData;
    return message;
}

inline CCtiMessage Alerting(std::int32_t connId) {
    CCtiMessage message = Event(EventAlerting);
    message.m_event.m_nConnId = connId;
    message.m_event.m_nCallId = 7;
    message.m_event.m_nRole = Destination;
    message.m_event.m_nCallType = CallTypeInbound;
    message.m_event.m_strDN = "201";
    message.m_event.m_strCallerId = "5551234";
    return message;
}

class FakeCommandQueue : public ICommandQueueTimer {
  public:
    int m_nStarts = 0;
    int m_nStops = 0;
    void StartCommandQueue() override { ++m_nStarts; }
    void StopCommandQueue() override { ++m_nStops; }
};

// The main window over fakes, with the windows of a front end that has none of them.
class MainDlgTest : public ::testing::Test {
  protected:
    MainDlgTest() { MakeDlg(); }

    // A fresh main window over fresh run-time state. With the minipop, the pops meant for the
    // small pop window go to its presenter over m_minipop, else to m_popWindow.
    void MakeDlg(bool minipop = false) {
        m_dlg.reset();
        m_popWnd.reset();
        m_state = std::make_unique<CClientState>(m_tray);
        if (minipop) {
            m_popWnd = std::make_unique<CPopWnd>(m_loop, m_minipop, m_remedyPop, m_state->m_line);
        }
        const CUserInterfacePorts ui{m_boxes,     m_dialogs,   m_dialogs,  m_dialogs, m_window,
                                     m_window,    m_window,    m_window,   m_tray,    m_softphone,
                                     m_clipboard, m_simulator, m_settings, m_about,   m_opener};
        m_dlg = std::make_unique<CMainDlg>(
            CMainDlgPorts{m_link, m_loop, ui, *m_state, m_remedyPop, m_webPop,
                          minipop ? static_cast<IPopWindow&>(*m_popWnd) : m_popWindow,
                          m_commandQueue, false, m_pCallEvents});
    }

    void StoreServer() {
        ASSERT_TRUE(WriteSetting(m_ini, kServerSetting, "127.0.0.1"));
        ASSERT_TRUE(WriteSetting(m_ini, kPortSetting, "6090"));
    }
    // Connected at start-up, with the server's device list in the window.
    void StartConnected(const std::string& devices = "201;202;203;") {
        StoreServer();
        m_dlg->OnInitDialog();
        ASSERT_TRUE(m_dlg->LineState().IsConnected());
        m_link.Deliver(Event(EventDeviceList, devices));
    }
    // Registers the device of [Extn] Device through the extension dialog.
    void Register(const std::string& device, int row) {
        ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, device));
        m_dialogs.ScriptExtension(CExtensionChoice{true, row});
        m_dlg->OnCommand(CmdSelectExtension, NotifyNone);
        ASSERT_TRUE(m_dlg->LineState().IsRegistered());
    }
    // The exit code of a Quit already made, or -99 when none was made.
    int PendingExitCode() {
        m_loop.Post([this] { m_loop.Quit(-99); });
        const int code = m_loop.Run();
        m_loop.RunPending();  // a probe left behind by a Quit that came first
        return code;
    }
    bool TimerRuns(int id) const { return m_loop.IsTimerRunning(m_dlg.get(), id); }
    std::vector<int> RequestTypes() const {
        std::vector<int> types;
        for (const test::RecordedRequest& request : m_link.Requests()) {
            types.push_back(request.m_nType);
        }
        return types;
    }

    test::TempEnvironment m_env;
    CIniFile m_ini;
    test::FakeCtiLink m_link;
    test::FakeMainLoop m_loop;
    test::FakeMessageBoxes m_boxes;
    test::FakeDialogs m_dialogs;
    test::FakeMainWindow m_window;
    test::FakeTrayIcon m_tray;
    test::FakeRemedyPop m_remedyPop;
    test::FakeWebPop m_webPop;
    test::FakePopWindow m_popWindow;
    CLoggedSoftphoneView m_softphone;
    test::FakeClipboard m_clipboard;
    CLoggedSimulatorView m_simulator;
    CLoggedSettingsView m_settings;
    CLoggedAboutView m_about;
    test::FakeOpener m_opener;
    FakeCommandQueue m_commandQueue;
    test::FakeMinipopView m_minipop;
    std::unique_ptr<CClientState> m_state;
    std::unique_ptr<CPopWnd> m_popWnd;
    std::unique_ptr<CMainDlg> m_dlg;
    // Told of calls by the main windows MakeDlg makes from then on.
    ICallEventListener* m_pCallEvents = nullptr;
};

}  // namespace kova
