// The composition root over a front end's ports: the parts it builds share one run-time state,
// and the logged stand-ins of a front end without windows write what the client always wrote.
#include "shell/client_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adapters/remedy_standin/remedy_standin.h"
#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "foundation/ini_file.h"
#include "foundation/settings_keys.h"
#include "foundation/user_values.h"
#include "support/fake_browser.h"
#include "support/fake_cti_link.h"
#include "support/fake_dialog_views.h"
#include "support/fake_main_loop.h"
#include "support/fake_minipop_view.h"
#include "support/fake_phone_views.h"
#include "support/fake_ui.h"
#include "support/logged_windows.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Every port of a front end that has none of the main window's own windows.
class ClientRootTest : public ::testing::Test {
  protected:
    // Builds the root over the fixture's fakes, matched to the ports by position. One fake stands
    // behind several ports, m_window behind four and m_dialogs behind three here and one of the
    // pop ports, so a test scripts and reads a single object whichever port the root goes through.
    // The fakes belong to the fixture, and the tests keep the root in a local variable so that it
    // is gone before them.
    std::unique_ptr<CClientRoot> MakeRoot(bool simulator) {
        return std::make_unique<CClientRoot>(
            m_link,
            CFrontEndPorts{
                m_loop,
                CUserInterfacePorts{m_boxes, m_dialogs, m_dialogs, m_dialogs, m_window, m_window,
                                    m_window, m_window, m_tray, m_softphone, m_clipboard,
                                    m_simulator, m_settings, m_about, m_opener},
                CPopPorts{m_minipop, m_standin->Ports(), m_notices, m_dialogs, m_browser.Ports(),
                          CBrowserLaunch{}}},
            simulator);
    }

    // Counts the places where the text occurs anywhere in the log, not whole lines, and reads the
    // file afresh on each call. The search goes on one character behind the last hit, so it moves
    // forward and ends at npos.
    static std::size_t TimesLogged(const std::string& line) {
        const std::string log = test::ReadFile(GetLogFilePath());
        std::size_t times = 0;
        for (std::size_t at = log.find(line); at != std::string::npos;
             at = log.find(line, at + 1)) {
            ++times;
        }
        return times;
    }

    // Declared first, so it is built before the other members and destroyed after them; whatever
    // they look up in the environment while being built or torn down finds it in place.
    test::TempEnvironment m_env;
    test::FakeCtiLink m_link;
    test::FakeMainLoop m_loop;
    test::FakeMessageBoxes m_boxes;
    test::FakeDialogs m_dialogs;
    test::FakeMainWindow m_window;
    test::FakeTrayIcon m_tray;
    CLoggedSoftphoneView m_softphone;
    test::FakeClipboard m_clipboard;
    CLoggedSimulatorView m_simulator;
    CLoggedSettingsView m_settings;
    CLoggedAboutView m_about;
    test::FakeOpener m_opener;
    test::FakeMinipopView m_minipop;
    std::shared_ptr<CRemedyStandin> m_standin = CRemedyStandin::Create();
    test::FakeNoticeWindow m_notices;
    test::CFakeBrowser m_browser;
};

TEST_F(ClientRootTest, AFrontEndWithoutTheWindowsGetsTheLoggedOnesEveryTime) {
    const std::unique_ptr<CClientRoot> root = MakeRoot(true);
    const struct {
        int m_nCommand;
        const char* m_szLine;
    } cases[] = {
        {CmdSoftphone,
         "CMainDlg::OnSoftphone. The softphone window is not available in this build"},
        {CmdSimulator, "CMainDlg::OnSimulator. The call simulator is not available in this build"},
        {CmdSettings, "CMainDlg::OnSettings. The settings dialog is not available in this build"},
        {CmdAbout, "CMainDlg::OnAbout. The About box is not available in this build"},
    };
    for (const auto& c : cases) {
        // Each command is sent twice and the count must be exactly 1, then 2. A window that was
        // remembered as open after the first command would leave the count at 1.
        for (std::size_t time = 1; time <= 2; ++time) {
            root->MainWindow().OnCommand(c.m_nCommand, NotifyNone);
            EXPECT_EQ(TimesLogged(c.m_szLine), time) << c.m_szLine;
        }
    }
    // The log is the only answer: no message box comes up and nothing is handed to the opener.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_TRUE(m_opener.m_opened.empty());
}

TEST_F(ClientRootTest, TheCommandQueueActsForTheExtensionTheMainWindowRegistered) {
    CIniFile ini;
    // The settings are written before the root is built, so they are in place whether its
    // constructor or OnInitDialog reads them.
    ASSERT_TRUE(WriteSetting(ini, kServerSetting, "127.0.0.1"));
    ASSERT_TRUE(WriteSetting(ini, kPortSetting, "6090"));
    ASSERT_TRUE(WriteSetting(ini, kDeviceSetting, "202"));
    const std::unique_ptr<CClientRoot> root = MakeRoot(false);
    CMainDlg& mainWindow = root->MainWindow();
    mainWindow.OnInitDialog();
    CCtiMessage devices;
    devices.m_event.m_nType = EventDeviceList;
    devices.m_event.m_strUserData = "201;202;";
    m_link.Deliver(devices);
    // The answer has to be scripted before the command that opens the dialog. The choice counts
    // from zero, so 1 in the list "201;202;" is 202, the device in the settings.
    m_dialogs.ScriptExtension(CExtensionChoice{true, 1});
    mainWindow.OnCommand(CmdSelectExtension, NotifyNone);
    ASSERT_TRUE(mainWindow.LineState().IsRegistered());
    // The test never starts the queue itself; it is running as a result of the registration made
    // through the main window.
    EXPECT_TRUE(root->CommandQueue().IsRunning());

    std::string folder;
    GetDataFolder(folder);
    const std::string file = folder + "/a.kov";
    test::WriteFile(file, "DIAL 5551234");
    // Written a while ago: the file is complete.
    std::filesystem::last_write_time(
        file, std::filesystem::last_write_time(file) - std::chrono::minutes(1));
    // The queue is stopped and then checked by a direct call, so the result does not hang on the
    // main loop's timing. The check still takes up the file while the queue is stopped.
    root->CommandQueue().StopCommandQueue();
    root->CommandQueue().CheckCommandQueue();

    const std::vector<test::RecordedRequest> calls = m_link.RequestsOf(RequestMakeCall);
    // An assertion that ends the test, since the lines below index the first request.
    ASSERT_EQ(calls.size(), 1u);
    // The file names only the number, so 202 can come only from the state that the main window and
    // the queue share.
    EXPECT_EQ(calls[0].m_args[0], "202");
    EXPECT_EQ(calls[0].m_args[1], "5551234");
}

}  // namespace
}  // namespace kova
