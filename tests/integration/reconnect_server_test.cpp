// Disconnect, then Connect, against the real kova-server: the main window over the real link
// engine and command queue. The registration of the link that was replaced ends with it; the
// new connection registers afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "adapters/headless/headless_main_loop.h"
#include "foundation/ini_file.h"
#include "foundation/settings_keys.h"
#include "link/event_select.h"
#include "shell/main_dlg.h"
#include "support/fake_dialog_views.h"
#include "support/fake_phone_views.h"
#include "support/fake_pop_targets.h"
#include "support/fake_ui.h"
#include "support/logged_windows.h"
#include "support/temp_environment.h"
#include "telephony/command_queue.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kBound = 30s;

class ReconnectServerTest : public ::testing::Test {
  protected:
    ReconnectServerTest() {
        CIniFile ini;
        EXPECT_TRUE(WriteSetting(ini, kServerSetting, "127.0.0.1"));
        EXPECT_TRUE(WriteSetting(ini, kPortSetting, std::to_string(m_server.Port())));
        EXPECT_TRUE(WriteSetting(ini, kDeviceSetting, "201"));
        const CUserInterfacePorts ui{m_boxes,     m_dialogs,   m_dialogs,  m_dialogs, m_window,
                                     m_window,    m_window,    m_window,   m_tray,    m_softphone,
                                     m_clipboard, m_simulator, m_settings, m_about,   m_opener};
        m_dlg = std::make_unique<CMainDlg>(CMainDlgPorts{m_engine, m_loop, ui, m_state, m_remedyPop,
                                                         m_webPop, m_popWindow, m_queue, false});
    }
    ~ReconnectServerTest() override {
        // Nothing may reach the main window once it is gone.
        m_queue.StopCommandQueue();
        m_engine.Shutdown();
    }

    // Runs the main loop until the server's device list has filled the window.
    bool PumpUntilDevices() {
        return m_loop.RunUntil([this] { return m_window.DeviceCount() > 0; }, kBound);
    }

    // "Select Extension" with the preselected 201.
    void Register() {
        m_dialogs.ScriptExtension(CExtensionChoice{true, 0});
        m_dlg->OnCommand(CmdSelectExtension, NotifyNone);
        ASSERT_TRUE(m_dlg->LineState().IsRegistered());
        EXPECT_EQ(m_tray.ShownIcon(), IconRegistered);
        EXPECT_TRUE(m_queue.IsRunning());
    }

    test::TempEnvironment m_env;
    test::CServerProcess m_server{{}};
    CHeadlessMainLoop m_loop;
    CEventSelect m_engine{m_loop};
    test::FakeMessageBoxes m_boxes;
    test::FakeDialogs m_dialogs;
    test::FakeMainWindow m_window;
    test::FakeTrayIcon m_tray;
    CClientState m_state{m_tray};
    CCommandQueue m_queue{m_engine, m_state.m_line};
    test::FakeRemedyPop m_remedyPop;
    test::FakeWebPop m_webPop;
    test::FakePopWindow m_popWindow;
    CLoggedSoftphoneView m_softphone;
    test::FakeClipboard m_clipboard;
    CLoggedSimulatorView m_simulator;
    CLoggedSettingsView m_settings;
    CLoggedAboutView m_about;
    test::FakeOpener m_opener;
    std::unique_ptr<CMainDlg> m_dlg;
};

TEST_F(ReconnectServerTest, ReconnectingLeavesTheLineUnregisteredAndRegistersAgain) {
    m_dlg->OnInitDialog();
    ASSERT_TRUE(PumpUntilDevices());
    Register();
    m_server.WaitForLine("client 1 registered 201");

    // Frozen, the server cannot close the old link before the client replaces it.
    ASSERT_TRUE(m_server.Pause());
    m_dlg->OnCommand(CmdConnect, NotifyNone);  // "Disconnect"
    m_dlg->OnCommand(CmdConnect, NotifyNone);  // "Connect"
    m_server.Resume();

    EXPECT_EQ(m_window.ConnectText(), "Disconnect");
    EXPECT_FALSE(m_dlg->LineState().IsRegistered());
    EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
    EXPECT_EQ(m_tray.ShownTip(), "Register Extension");
    EXPECT_FALSE(m_queue.IsRunning());

    ASSERT_TRUE(PumpUntilDevices());
    m_server.WaitForLine("client 2 connected");
    Register();
    m_server.WaitForLine("client 2 registered 201");
    EXPECT_EQ(m_boxes.Texts().size(), 1u) << "the old link is lost once";
}

}  // namespace
}  // namespace kova
