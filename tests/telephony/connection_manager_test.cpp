// CConnectionManager: connecting at start-up, from the button and by the reconnect timer;
// registering an extension or agent id and logging off; the extension the requests name.
#include "telephony/connection_manager.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "foundation/settings_keys.h"
#include "foundation/user_values.h"
#include "support/fake_cti_link.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::FakeCtiLink;
using test::RecordedRequest;
using Texts = std::vector<std::string>;
using Requests = std::vector<RecordedRequest>;
using Boxes = std::vector<test::RecordedBox>;

// The box and log texts in these constants are compared whole, so a changed space or full stop
// fails a test.
constexpr const char* kNeedServer =
    "You need to enter the Kova Server hostname or IP address for computer telephony "
    "integration features";
constexpr const char* kServerSettingsError =
    "An error occurred getting your Server host settings. This is required for computer "
    "telephony integration features";
constexpr const char* kNotConnected =
    "You are not currently connected to the Kova Telephony Server.  You may need to enter Kova "
    "Telephony Server connection settings first";
// Written by ConnectAtStartup after the more exact line about host and port, if an attempt got
// that far. Without a server it is the only line.
constexpr const char* kStartupFailed =
    "CMainDlg.OnInitDialog. Failed to connect to Kova Server.  Setting reconnect timer (2 mins)";
constexpr const char* kReconnectFailed = "CMainDlg::OnTimer.  Failed to reconnect";
constexpr const char* kReconnected = "CMainDlg::OnTimer.  Reconnect succeeded";

// The texts of the log's lines, without their time stamps.
Texts LogTexts() {
    // Takes 25 characters of time stamp off the front and the carriage return off the end; getline
    // has already removed the line feed. A line of 30 characters yields the 4 from position 25 on.
    // Shorter lines than 26 are left out, which also keeps the unsigned subtraction from wrapping.
    std::istringstream in(test::ReadFile(GetLogFilePath()));
    Texts texts;
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 26) {
            texts.push_back(line.substr(25, line.size() - 26));
        }
    }
    return texts;
}

// The dialogs, with whileOpen run inside each run, as the main loop runs inside a modal one.
class ReentrantDialogs : public test::FakeDialogs {
  public:
    // Left empty, the dialogs behave like the plain fakes.
    std::function<void()> m_whileOpen;

    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override {
        // Runs before the fake's own part, so whatever the hook does happens before this run
        // returns its scripted answer.
        WhileOpen();
        return FakeDialogs::RunServerConnection(portPreset);
    }
    CExtensionChoice RunExtensionSelection(const Texts& devices, int preselected,
                                           const std::function<void()>& noSelection) override {
        WhileOpen();
        return FakeDialogs::RunExtensionSelection(devices, preselected, noSelection);
    }

  private:
    void WhileOpen() {
        // Calling an empty std::function throws, so the check is needed for tests that set no
        // hook.
        if (m_whileOpen) {
            m_whileOpen();
        }
    }
};

// Counts the calls and runs no timer, so these tests see when the manager starts and stops the
// queue without a file being read.
class FakeCommandQueue : public ICommandQueueTimer {
  public:
    int m_nStarts = 0;
    int m_nStops = 0;
    void StartCommandQueue() override { ++m_nStarts; }
    void StopCommandQueue() override { ++m_nStops; }
};

// A link whose connect attempt runs the main loop meanwhile, as a blocking connect inside a
// modal box may.
class ReentrantLink : public FakeCtiLink {
  public:
    std::function<void()> m_whileConnecting;
    int Connect(const std::string& host, const std::string& port, Callback callback,
                std::uint32_t timeoutMs) override {
        // The hook comes before the base call, so a nested attempt that got through would show up
        // as an additional recorded connect.
        if (m_whileConnecting) {
            m_whileConnecting();
        }
        return FakeCtiLink::Connect(host, port, std::move(callback), timeoutMs);
    }
};

// The third argument is the time-out as text, so each comparison with this request also pins the
// 20000 milliseconds the manager passes.
RecordedRequest ConnectTo(const std::string& host, const std::string& port) {
    return {FakeCtiLink::kConnect, {host, port, "20000"}};
}

// The manager is built on fakes that the tests script beforehand and question afterwards. The same
// window and dialog objects fill several of its ports, so one fake shows the effects of all of
// them.
class ConnectionManagerTest : public ::testing::Test {
  protected:
    ConnectionManagerTest() { Rebuild(); }

    void Rebuild() {
        // The old manager has to go first, since its destructor kills the reconnect timer. With
        // the assignment alone the new manager would exist before the old one cleaned up, on the
        // same loop and for the same owner.
        m_manager.reset();
        // The lambdas capture the fixture, so m_bAgentLogin is asked at the time of use and a test
        // may change it after the manager is built. The last one notes how many connects were
        // already recorded when the hook ran, which makes its order against Connect visible.
        m_manager = std::make_unique<CConnectionManager>(CConnectionPorts{
            m_link, m_line, m_ini, m_boxes, m_window, m_window, m_window, m_window, m_dialogs,
            m_dialogs, m_dialogs, m_trayState, m_commandQueue, m_loop,
            [this] { return m_bAgentLogin; },
            [this](const CCtiMessage& message) { m_delivered.push_back(message.m_nKind); },
            &m_mainWindow, [this] { m_replacedAfterConnects.push_back(Connects().size()); }});
    }

    void StoreServer(const std::string& host, const std::string& port) {
        ASSERT_TRUE(WriteSetting(m_ini, kServerSetting, host));
        ASSERT_TRUE(WriteSetting(m_ini, kPortSetting, port));
    }
    // The boxes shown since the last mark.
    void MarkBoxes() { m_nBoxMark = m_boxes.Boxes().size(); }
    // Copies the boxes from the mark to the end: with a mark of 2 and 5 boxes shown, the last 3.
    // The mark starts at 0, so a test that sets none sees them all.
    Boxes NewBoxes() const {
        const Boxes& all = m_boxes.Boxes();
        return Boxes(all.begin() + static_cast<std::ptrdiff_t>(m_nBoxMark), all.end());
    }
    bool ReconnectTimerRuns() const { return m_loop.IsTimerRunning(&m_mainWindow, IDT_RECONNECT); }
    // Runs the tick at once instead of after the period; tests assert the result so that a timer
    // that is not running cannot pass unnoticed.
    bool FireReconnect() { return m_loop.FireTimer(&m_mainWindow, IDT_RECONNECT); }
    std::vector<RecordedRequest> Connects() const {
        return m_link.RequestsOf(FakeCtiLink::kConnect);
    }
    // The rows are added after the connect, because connecting empties the device list, as the
    // button test shows.
    void ConnectWithDevices(const Texts& devices) {
        StoreServer("127.0.0.1", "6090");
        ASSERT_TRUE(m_manager->ConnectAtStartup());
        for (const std::string& device : devices) {
            m_window.AddDevice(device);
        }
    }
    // Connected with 100, 201, 202 listed and 201 registered.
    void RegisterDevice201() {
        ConnectWithDevices({"100", "201", "202"});
        // Confirms the dialog with row 1, counted from zero, which is 201.
        m_dialogs.ScriptExtension({true, 1});
        m_manager->OnLogonOff();
        ASSERT_TRUE(m_line.IsRegistered());
        // Connecting and registering are preparation; with requests cleared and boxes marked, a
        // test sees only what it causes itself.
        m_link.ClearRequests();
        MarkBoxes();
    }

    test::TempEnvironment m_env;
    CIniFile m_ini;
    ReentrantLink m_link;
    CLineState m_line;
    test::FakeMessageBoxes m_boxes;
    test::FakeMainWindow m_window;
    ReentrantDialogs m_dialogs;
    test::FakeTrayIcon m_tray;
    CTrayState m_trayState{m_tray};
    FakeCommandQueue m_commandQueue;
    test::FakeMainLoop m_loop;
    bool m_bAgentLogin = false;
    std::vector<int> m_delivered;  // the kinds of the messages delivered
    // How many Connects had been made each time the link-replaced hook ran.
    std::vector<std::size_t> m_replacedAfterConnects;
    // Only its address is used: timers are found by owner and id, so the test must ask with the
    // same address the manager was given.
    int m_mainWindow = 0;  // stands for the main window, the reconnect timer's owner
    std::size_t m_nBoxMark = 0;
    // Declared last and so destroyed first, while the loop that holds its timer and the other
    // objects it works on still exist.
    std::unique_ptr<CConnectionManager> m_manager;
};

// Nothing is stored and the dialog is not scripted, which counts as cancelled. The failure then
// takes the same path as an unreachable server, up to the running timer, but no connect is made.
TEST_F(ConnectionManagerTest, StartupWithoutServerWarnsAndRetriesWithTheDialog) {
    EXPECT_FALSE(m_manager->ConnectAtStartup());

    EXPECT_EQ(m_dialogs.ServerConnectionPortPresets(), Texts{"6090"});
    EXPECT_EQ(NewBoxes(), (Boxes{{"Kova", kNeedServer, BoxIcon::Warning, BoxButtons::Ok}}));
    EXPECT_TRUE(Connects().empty());
    EXPECT_FALSE(m_line.IsConnected());
    EXPECT_EQ(LogTexts(), Texts{kStartupFailed});
    ASSERT_TRUE(ReconnectTimerRuns());
    EXPECT_EQ(m_loop.TimerPeriod(&m_mainWindow, IDT_RECONNECT), kReconnectPeriodMs);

    // Two minutes later the dialog comes again.
    ASSERT_TRUE(FireReconnect());
    EXPECT_EQ(m_dialogs.ServerConnectionPortPresets().size(), 2u);
    // No mark has been set, so this counts both warnings, one from start-up and one from the tick.
    EXPECT_EQ(NewBoxes().size(), 2u);
    EXPECT_TRUE(ReconnectTimerRuns());
    EXPECT_EQ(LogTexts(), (Texts{kStartupFailed, kReconnectFailed}));
}

TEST_F(ConnectionManagerTest, StartupStoresTheDialogsServerAndConnectsToIt) {
    // The answer must pass through the settings file: the checks below find it stored first and
    // then used for the connect.
    m_dialogs.ScriptServerConnection(CServerAddress{"127.0.0.1", "6091"});

    EXPECT_TRUE(m_manager->ConnectAtStartup());

    EXPECT_EQ(ReadSetting(m_ini, kServerSetting), "127.0.0.1");
    EXPECT_EQ(ReadSetting(m_ini, kPortSetting), "6091");
    EXPECT_EQ(Connects(), Requests{ConnectTo("127.0.0.1", "6091")});
    EXPECT_TRUE(m_line.IsConnected());
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_EQ(m_window.HostText(), "127.0.0.1");
    EXPECT_EQ(m_window.PortText(), "6091");
    EXPECT_EQ(m_window.ConnectText(), "Disconnect");
    EXPECT_TRUE(m_window.IsClientTypeEnabled());
    EXPECT_EQ(m_window.SelectedPlacement(), 0);
    EXPECT_FALSE(ReconnectTimerRuns());
    // A successful start-up writes nothing; the reconnect line belongs to the timer alone.
    EXPECT_TRUE(LogTexts().empty());

    // Messages of the connection reach the main window's callback.
    m_link.Deliver(CCtiMessage{MessageConnect, {}});
    EXPECT_EQ(m_delivered, std::vector<int>{MessageConnect});
}

TEST_F(ConnectionManagerTest, OnlyWhatTheSettingsFileTookIsUsed) {
    // A line break would add keys to the file; the writer refuses it.
    const CServerAddress refused[] = {{"127.0.0.1\r\n[Extn]\r\nDevice=666", "6090"}, {"", "6090"}};
    // The first address carries a whole section in its host. The empty device setting at the end
    // shows that no part of it was written, and the missing connect that the typed value was not
    // used either.
    for (const CServerAddress& address : refused) {
        MarkBoxes();
        m_dialogs.ScriptServerConnection(address);

        EXPECT_FALSE(m_manager->ConnectToServer()) << address.m_strHost;
        EXPECT_EQ(NewBoxes(),
                  (Boxes{{"Kova", kServerSettingsError, BoxIcon::Warning, BoxButtons::Ok}}));
        EXPECT_TRUE(Connects().empty());
        EXPECT_EQ(ReadSetting(m_ini, kServerSetting), "");
        EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "");
    }
}

TEST_F(ConnectionManagerTest, ConnectingTicksTheStoredPlacementOrTopLeft) {
    StoreServer("127.0.0.1", "6090");
    const struct {
        int stored;
        int ticked;
    } cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 0}, {-1, 0}, {1000, 0}};
    // Placements 0 to 4 are ticked as stored; 5, -1 and 1000 lie outside and fall back to 0.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteDialPlacement(c.stored));
        // Clears the tick of the pass before, so that a connect that ticked nothing could not pass
        // on an old value.
        m_window.SelectPlacement(-1);
        EXPECT_TRUE(m_manager->ConnectToServer());
        EXPECT_EQ(m_window.SelectedPlacement(), c.ticked) << c.stored;
    }
}

TEST_F(ConnectionManagerTest, UnreachableServerIsLoggedWithHostAndPort) {
    StoreServer("127.0.0.1", "1");
    // The result stays set for the connects that follow, so the button and the start-up attempt
    // below both fail.
    m_link.SetConnectResult(-1);

    m_manager->OnConnectButton();
    EXPECT_EQ(LogTexts(), Texts{"Failed to connect to Kova Server 127.0.0.1 on port 1"});
    EXPECT_EQ(m_window.ConnectText(), "Connect");
    EXPECT_FALSE(m_line.IsConnected());
    EXPECT_FALSE(ReconnectTimerRuns()) << "only the start-up failure retries";
    EXPECT_FALSE(m_window.IsClientTypeEnabled());

    // Adds two lines to the one from the button, the failure with host and port and then the
    // start-up line, and only now is the timer running.
    EXPECT_FALSE(m_manager->ConnectAtStartup());
    EXPECT_EQ(LogTexts(),
              (Texts{"Failed to connect to Kova Server 127.0.0.1 on port 1",
                     "Failed to connect to Kova Server 127.0.0.1 on port 1", kStartupFailed}));
    EXPECT_TRUE(ReconnectTimerRuns());
}

TEST_F(ConnectionManagerTest, ConnectButtonConnectsAndDisconnects) {
    StoreServer("127.0.0.1", "6092");
    // The button's own text decides between connecting and disconnecting, and it is compared
    // without regard to case or the ampersand of the shortcut.
    for (const char* connectText : {"&Connect", "connect", "CONNECT"}) {
        m_link.ClearRequests();
        m_window.SetConnectText(connectText);
        // Gives the connect a row to remove; without it the count of 0 below would hold anyway.
        m_window.AddDevice("201");

        m_manager->OnConnectButton();
        EXPECT_EQ(Connects(), Requests{ConnectTo("127.0.0.1", "6092")}) << connectText;
        EXPECT_EQ(m_window.DeviceCount(), 0) << "the device list comes again";
        EXPECT_EQ(m_window.ConnectText(), "Disconnect");
        EXPECT_TRUE(m_line.IsConnected());

        // The registration is left to the server's closing of the link.
        m_line.SetRegistered(true);
        m_manager->OnConnectButton();
        EXPECT_EQ(m_link.RequestsOf(FakeCtiLink::kDisconnect).size(), 1u);
        // The connect and the disconnect are all there is: no unregister request goes out although
        // the line is registered.
        EXPECT_EQ(m_link.Requests().size(), 2u);
        EXPECT_EQ(m_window.ConnectText(), "Connect");
        EXPECT_FALSE(m_line.IsConnected());
        EXPECT_TRUE(m_line.IsRegistered());
        // Puts the line back for the next button text, as no server is there to do it.
        m_line.SetRegistered(false);
    }
}

// The old link is handed over as replaced before each attempt, whoever starts it.
TEST_F(ConnectionManagerTest, EveryConnectIsPrecededByTheLinkReplacedHook) {
    StoreServer("127.0.0.1", "6090");
    m_link.SetConnectResult(-1);
    ASSERT_FALSE(m_manager->ConnectAtStartup());
    m_link.SetConnectResult(0);
    ASSERT_TRUE(FireReconnect());
    // The tick has connected, so this press disconnects and the next one connects again. That
    // makes three attempts: start-up, tick and last press.
    m_manager->OnConnectButton();  // "Disconnect": no attempt
    m_manager->OnConnectButton();

    EXPECT_EQ(Connects().size(), 3u);
    // Each number is the count of connects before that attempt, so 0, 1, 2 means the hook ran once
    // for each and ahead of it. A hook that ran afterwards would give 1, 2, 3.
    EXPECT_EQ(m_replacedAfterConnects, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(ConnectionManagerTest, ConnectButtonUsesTheStoredServer) {
    StoreServer("127.0.0.1", "6093");
    // Neither the address set in the manager nor the text typed into the window may win; the
    // stored server replaces both when the button is pressed.
    m_manager->SetServerAddress("127.0.0.2", "7000");
    m_window.SetHostText("typed but not applied");

    m_manager->OnConnectButton();
    EXPECT_EQ(Connects(), Requests{ConnectTo("127.0.0.1", "6093")});
    EXPECT_EQ(m_window.HostText(), "127.0.0.1");
    EXPECT_EQ(m_manager->GetServerPort(), "6093");
}

TEST_F(ConnectionManagerTest, ReconnectTimerRetriesUntilConnected) {
    StoreServer("127.0.0.1", "6090");
    m_link.SetConnectResult(-1);
    ASSERT_FALSE(m_manager->ConnectAtStartup());
    ASSERT_TRUE(ReconnectTimerRuns());

    ASSERT_TRUE(FireReconnect());
    EXPECT_TRUE(ReconnectTimerRuns());
    EXPECT_FALSE(m_line.IsConnected());
    EXPECT_EQ(LogTexts().back(), kReconnectFailed);

    m_link.SetConnectResult(0);
    ASSERT_TRUE(FireReconnect());
    EXPECT_FALSE(ReconnectTimerRuns());
    EXPECT_TRUE(m_line.IsConnected());
    EXPECT_EQ(m_window.ConnectText(), "Disconnect");
    EXPECT_EQ(LogTexts().back(), kReconnected);
    // One from start-up, one from the failed tick and one from the tick that succeeded.
    EXPECT_EQ(Connects().size(), 3u);
}

TEST_F(ConnectionManagerTest, ReconnectTimerStopsOnceTheButtonConnected) {
    StoreServer("127.0.0.1", "6090");
    m_link.SetConnectResult(-1);
    ASSERT_FALSE(m_manager->ConnectAtStartup());
    m_link.SetConnectResult(0);
    m_manager->OnConnectButton();
    ASSERT_TRUE(m_line.IsConnected());
    m_link.ClearRequests();
    const Texts logBefore = LogTexts();

    // Connecting by the button leaves the timer running. The next tick finds the line connected
    // and ends the timer without a request or a log line.
    ASSERT_TRUE(FireReconnect());
    EXPECT_FALSE(ReconnectTimerRuns());
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_EQ(LogTexts(), logBefore);
}

TEST_F(ConnectionManagerTest, ReconnectTickDuringAnAttemptDoesNothing) {
    // The server dialog and the blocking connect both run the main loop meanwhile.
    const struct {
        const char* name;
        bool serverStored;
    } cases[] = {{"inside the server dialog", false}, {"inside the connect", true}};
    // The dialog case has to come first: it needs settings without a server, and the second case
    // stores one.
    for (const auto& c : cases) {
        if (c.serverStored) {
            StoreServer("127.0.0.1", "6090");
        }
        m_link.SetConnectResult(-1);
        m_link.ClearRequests();
        // The new manager starts without the timer and the state of the pass before.
        Rebuild();
        ASSERT_FALSE(m_manager->ConnectAtStartup());

        int nestedTicks = 0;
        // Both ways of starting an attempt are tried from inside the running one. If either got
        // through, it would reach the same hook again and nestedTicks would go past 1.
        std::function<void()> tickAgain = [&] {
            ++nestedTicks;
            EXPECT_TRUE(FireReconnect());
            m_manager->OnConnectButton();
        };
        (c.serverStored ? m_link.m_whileConnecting : m_dialogs.m_whileOpen) = tickAgain;
        const Texts logBefore = LogTexts();
        const std::size_t attemptsBefore =
            c.serverStored ? Connects().size() : m_dialogs.ServerConnectionPortPresets().size();

        ASSERT_TRUE(FireReconnect());
        // The hooks refer to variables of this pass, so they are removed before those go out of
        // scope.
        m_link.m_whileConnecting = nullptr;
        m_dialogs.m_whileOpen = nullptr;

        EXPECT_EQ(nestedTicks, 1) << c.name;
        // An attempt is counted where it shows: as a recorded connect when the server is stored,
        // otherwise as a run of the server dialog.
        const std::size_t attempts =
            c.serverStored ? Connects().size() : m_dialogs.ServerConnectionPortPresets().size();
        EXPECT_EQ(attempts, attemptsBefore + 1) << c.name;
        Texts expectedLog = logBefore;
        // Only with a stored server does the attempt reach the link, so only then is there a line
        // with host and port before the tick's own.
        if (c.serverStored) {
            expectedLog.push_back("Failed to connect to Kova Server 127.0.0.1 on port 6090");
        }
        expectedLog.push_back(kReconnectFailed);
        EXPECT_EQ(LogTexts(), expectedLog) << c.name;
        EXPECT_TRUE(ReconnectTimerRuns()) << c.name;
    }
}

TEST_F(ConnectionManagerTest, DestroyingTheManagerKillsTheReconnectTimer) {
    ASSERT_FALSE(m_manager->ConnectAtStartup());
    ASSERT_TRUE(ReconnectTimerRuns());
    // A timer left in the loop would call into the destroyed manager at its next tick.
    m_manager.reset();
    EXPECT_FALSE(ReconnectTimerRuns());
}

TEST_F(ConnectionManagerTest, NotConnectedWarnsAndShowsTheMainWindow) {
    m_manager->OnLogonOff();
    EXPECT_EQ(NewBoxes(),
              (Boxes{{"Kova Client", kNotConnected, BoxIcon::Warning, BoxButtons::Ok}}));
    // The main window is brought up along with the warning, and no extension dialog is opened
    // without a connection.
    EXPECT_EQ(m_window.ShowCount(), 1);
    EXPECT_EQ(static_cast<int>(m_dialogs.ExtensionRuns().size()), 0);
    EXPECT_TRUE(m_link.Requests().empty());
}

TEST_F(ConnectionManagerTest, RegisteringTicksTheRowAndStartsTheCommandQueue) {
    ConnectWithDevices({"100", "201"});
    m_link.ClearRequests();
    m_dialogs.ScriptExtension({true, 1});

    m_manager->OnLogonOff();

    // Exactly one request, with the extension of row 1 in it; the row, the tray, the setting and
    // the queue below follow from its success.
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestRegister, {"201", "2000"}}}));
    EXPECT_TRUE(m_line.IsRegistered());
    EXPECT_EQ(m_line.GetThisDN(), "201");
    EXPECT_EQ(m_line.GetRequestDN(), "201");
    EXPECT_TRUE(m_window.IsDeviceChecked(1));
    EXPECT_EQ(m_window.DeviceStatus(1), "OK");
    EXPECT_FALSE(m_window.IsDeviceChecked(0));
    EXPECT_EQ(m_tray.ShownIcon(), IconRegistered);
    EXPECT_EQ(m_tray.ShownTip(), "Extn Registered");
    EXPECT_EQ(m_commandQueue.m_nStarts, 1);
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "201");
    EXPECT_EQ(LogTexts(), Texts{"Client registered"});
    EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(ConnectionManagerTest, RegisterResultsAboveZeroAreSuccess) {
    // Results: the request id (also after a time-out), minus the server's error, or -1.
    const struct {
        int result;
        const char* error;  // nullptr: registered
    } cases[] = {{1, nullptr},
                 {41, nullptr},
                 {-5, "Register extension error-5"},
                 {-1, "Register extension error-1"},
                 {0, "Register extension error0"}};
    for (const auto& c : cases) {
        // Hides nothing from the manager but gives the pass a data folder of its own. The server
        // is therefore stored again by ConnectWithDevices.
        test::TempEnvironment env;  // a fresh log for each case
        // The line, the rows, the tray and the start count are put back, as a success in one case
        // would otherwise satisfy or spoil the checks of the next.
        m_line.SetRegistered(false);
        m_window.ClearDevices();
        MarkBoxes();
        m_commandQueue.m_nStarts = 0;
        m_trayState.SetTrayIcon(IconUnregistered, "Register Extension");
        ConnectWithDevices({"201"});
        m_link.SetResult(kova::RequestRegister, c.result);
        m_dialogs.ScriptExtension({true, 0});

        m_manager->OnLogonOff();

        // The chosen extension is kept even when the server refuses it; only the registered state
        // depends on the result.
        EXPECT_EQ(m_line.GetThisDN(), "201") << c.result;
        if (c.error == nullptr) {
            EXPECT_TRUE(m_line.IsRegistered()) << c.result;
            EXPECT_EQ(m_tray.ShownIcon(), IconRegistered) << c.result;
            EXPECT_TRUE(NewBoxes().empty()) << c.result;
            continue;
        }
        // The number follows the text without a space, so -5 reads "error-5" and 0 reads "error0".
        // Zero is a failure too.
        EXPECT_EQ(NewBoxes(), (Boxes{{"", c.error, BoxIcon::None, BoxButtons::Ok}}));
        EXPECT_EQ(LogTexts(), Texts{c.error});
        EXPECT_FALSE(m_line.IsRegistered());
        EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
        EXPECT_EQ(m_commandQueue.m_nStarts, 0);
        EXPECT_FALSE(m_window.IsDeviceChecked(0));
        EXPECT_EQ(m_window.DeviceStatus(0), "");
    }
}

TEST_F(ConnectionManagerTest, CancellingTheExtensionDialogRegistersNothing) {
    ConnectWithDevices({"201"});
    m_link.ClearRequests();

    // The dialog is not scripted, which counts as cancelled: it opens once, and its empty result
    // leads to the box instead of a request.
    m_manager->OnLogonOff();
    EXPECT_EQ(static_cast<int>(m_dialogs.ExtensionRuns().size()), 1);
    EXPECT_EQ(NewBoxes(), (Boxes{{"", "No device selected", BoxIcon::None, BoxButtons::Ok}}));
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_FALSE(m_line.IsRegistered());
}

TEST_F(ConnectionManagerTest, AgentLoginRegistersTheTypedId) {
    const struct {
        std::optional<std::string> typed;
        const char* box;  // nullptr: registered
    } cases[] = {
        {"5501", nullptr}, {std::nullopt, "No agent ID entered"}, {"", "No device selected"}};
    // The manager asks for this at each logon, so setting it after construction is enough.
    m_bAgentLogin = true;
    ConnectWithDevices({"201"});
    // No value means the dialog was cancelled, an empty string that it was confirmed with nothing
    // typed. Each has its own box, and neither sends a request.
    for (const auto& c : cases) {
        m_line.SetRegistered(false);
        m_link.ClearRequests();
        MarkBoxes();
        m_dialogs.ScriptAgentLogin(c.typed);

        m_manager->OnLogonOff();

        // With agent login the extension list is not offered at all, although the window holds a
        // device.
        EXPECT_EQ(static_cast<int>(m_dialogs.ExtensionRuns().size()), 0);
        if (c.box == nullptr) {
            EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestRegister, {"5501", "2000"}}}));
            EXPECT_TRUE(m_line.IsRegistered());
            EXPECT_EQ(m_line.GetRequestDN(), "5501");
            EXPECT_TRUE(NewBoxes().empty());
            continue;
        }
        EXPECT_EQ(NewBoxes(), (Boxes{{"", c.box, BoxIcon::None, BoxButtons::Ok}}));
        EXPECT_TRUE(m_link.Requests().empty());
        EXPECT_FALSE(m_line.IsRegistered());
    }
    EXPECT_EQ(m_dialogs.AgentLoginRuns(), 3);
}

TEST_F(ConnectionManagerTest, LogOffAsksFirst) {
    RegisterDevice201();
    // Scripts one answer only. The second question below gets the fake's default, which lets the
    // logging off go ahead.
    m_boxes.Script(AnswerNo);

    m_manager->OnLogonOff();
    const test::RecordedBox question{
        "Logoff", "Are you sure you would like to close your extension on Kova Server?",
        BoxIcon::Question, BoxButtons::YesNo};
    EXPECT_EQ(NewBoxes(), Boxes{question});
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_TRUE(m_line.IsRegistered());
    EXPECT_TRUE(m_window.IsDeviceChecked(1));
    EXPECT_EQ(m_commandQueue.m_nStops, 0);

    m_manager->OnLogonOff();
    // The queue is stopped and the row cleared along with this request, while the extension stays
    // known for the next logon.
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestUnregister, {"201", "2000"}}}));
    EXPECT_FALSE(m_line.IsRegistered());
    EXPECT_FALSE(m_window.IsDeviceChecked(1));
    EXPECT_EQ(m_window.DeviceStatus(1), "");
    EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
    EXPECT_EQ(m_tray.ShownTip(), "Register Extension");
    EXPECT_EQ(m_commandQueue.m_nStops, 1);
    EXPECT_EQ(m_line.GetThisDN(), "201") << "kept after logging off";
    EXPECT_EQ(LogTexts().back(), "Client unregistered");
}

TEST_F(ConnectionManagerTest, ApplyWhileRegisteredChangesOnlyTheNextRegistration) {
    RegisterDevice201();
    // From here the two extensions differ: GetThisDN gives the newly saved 202, GetRequestDN still
    // the registered 201. Requests have to use the latter, because the server knows this client by
    // it.
    m_manager->SaveDevice("202");
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "202");
    EXPECT_EQ(m_line.GetThisDN(), "202");
    EXPECT_EQ(m_line.GetRequestDN(), "201");

    m_manager->OnLogonOff();
    // Row 1 is cleared, as it belongs to 201, and row 2 was not touched. Once unregistered,
    // requests name 202.
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestUnregister, {"201", "2000"}}}));
    EXPECT_FALSE(m_window.IsDeviceChecked(1));
    EXPECT_EQ(m_window.DeviceStatus(1), "");
    EXPECT_FALSE(m_window.IsDeviceChecked(2));
    EXPECT_EQ(m_line.GetRequestDN(), "202");
}

TEST_F(ConnectionManagerTest, ExitReleasesTheRegisteredExtension) {
    RegisterDevice201();
    m_manager->SaveDevice("202");

    m_manager->OnExit();
    EXPECT_TRUE(m_line.IsExiting());
    // The unregister must go out before the disconnect, while there is still a link to carry it,
    // and it names 201 although 202 has been saved.
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestUnregister, {"201", "2000"}},
                                           {FakeCtiLink::kDisconnect, {}}}));

    // Unregistered, and at the end of the desktop session: only the leaving notice.
    m_line.SetRegistered(false);
    m_link.ClearRequests();
    m_manager->OnExit();
    m_manager->OnSessionEnd();
    // One disconnect from each of the two calls and no unregister, because nothing is registered
    // any more.
    EXPECT_EQ(m_link.Requests(),
              (Requests{{FakeCtiLink::kDisconnect, {}}, {FakeCtiLink::kDisconnect, {}}}));
}

TEST_F(ConnectionManagerTest, SecondSelectExtensionWhileTheDialogIsOpenDoesNothing) {
    ConnectWithDevices({"201"});
    m_link.ClearRequests();
    m_dialogs.ScriptExtension({true, 0});
    // The nested call comes while the outer one is waiting in its dialog. If it were let through,
    // it would open a dialog of its own, run this hook again and never end.
    m_dialogs.m_whileOpen = [this] { m_manager->OnLogonOff(); };

    m_manager->OnLogonOff();
    EXPECT_EQ(static_cast<int>(m_dialogs.ExtensionRuns().size()), 1);
    EXPECT_EQ(m_link.RequestsOf(kova::RequestRegister).size(), 1u);
    EXPECT_TRUE(m_line.IsRegistered());
}

}  // namespace
}  // namespace kova
