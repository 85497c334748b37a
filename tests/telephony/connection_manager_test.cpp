// CConnectionManager: connecting at start-up, from the button and by the reconnect timer;
// registering an extension or agent id and logging off; the extension the requests name.
#include "telephony/connection_manager.h"

#include <gtest/gtest.h>

#include <deque>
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
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::FakeCtiLink;
using test::RecordedRequest;
using Texts = std::vector<std::string>;
using Requests = std::vector<RecordedRequest>;

constexpr const char* kNeedServer =
    "You need to enter the Kova Server hostname or IP address for computer telephony "
    "integration features";
constexpr const char* kServerSettingsError =
    "An error occurred getting your Server host settings. This is required for computer "
    "telephony integration features";
constexpr const char* kNotConnected =
    "You are not currently connected to the Kova Telephony Server.  You may need to enter Kova "
    "Telephony Server connection settings first";
constexpr const char* kStartupFailed =
    "CMainDlg.OnInitDialog. Failed to connect to Kova Server.  Setting reconnect timer (2 mins)";
constexpr const char* kReconnectFailed = "CMainDlg::OnTimer.  Failed to reconnect";
constexpr const char* kReconnected = "CMainDlg::OnTimer.  Reconnect succeeded";

// The texts of the log's lines, without their time stamps.
Texts LogTexts() {
    std::istringstream in(test::ReadFile(GetLogFilePath()));
    Texts texts;
    for (std::string line; std::getline(in, line);) {
        if (line.size() >= 26) {
            texts.push_back(line.substr(25, line.size() - 26));
        }
    }
    return texts;
}

// Private fakes of the user-interface ports; each records what it was shown.
struct Box {
    std::string caption;
    std::string text;
    BoxIcon icon;
    BoxButtons buttons;
    friend bool operator==(const Box&, const Box&) = default;
};

class FakeBoxes : public IMessageBoxes {
  public:
    std::vector<Box> m_boxes;
    int m_nYesNoAnswer = AnswerYes;
    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override {
        m_boxes.push_back({caption, text, icon, buttons});
        return buttons == BoxButtons::YesNo ? m_nYesNoAnswer : AnswerOk;
    }
};

class FakeWindow : public IDeviceListView,
                   public IServerFieldsView,
                   public IPreferencesView,
                   public IWindowView {
  public:
    struct Row {
        std::string text;
        bool checked = false;
        std::string status;
    };
    std::vector<Row> m_rows;
    std::string m_strHost, m_strPort, m_strConnect = "&Connect";
    int m_nPlacement = -1;
    bool m_bClientTypeEnabled = false;
    int m_nShows = 0;

    void ClearDevices() override { m_rows.clear(); }
    void AddDevice(const std::string& text) override { m_rows.push_back({text, false, ""}); }
    int DeviceCount() const override { return static_cast<int>(m_rows.size()); }
    std::string DeviceText(int row) const override { return m_rows.at(row).text; }
    bool IsDeviceChecked(int row) const override { return m_rows.at(row).checked; }
    void SetDeviceChecked(int row, bool checked) override { m_rows.at(row).checked = checked; }
    void SetDeviceStatus(int row, const std::string& status) override {
        m_rows.at(row).status = status;
    }
    void SetHostText(const std::string& text) override { m_strHost = text; }
    std::string HostText() const override { return m_strHost; }
    void SetPortText(const std::string& text) override { m_strPort = text; }
    std::string PortText() const override { return m_strPort; }
    void SetConnectText(const std::string& text) override { m_strConnect = text; }
    std::string ConnectText() const override { return m_strConnect; }
    void SelectPlacement(int placement) override { m_nPlacement = placement; }
    int SelectedPlacement() const override { return m_nPlacement; }
    void SelectLoggingLevel(int) override {}
    int SelectedLoggingLevel() const override { return -1; }
    void SelectClientType(int) override {}
    int SelectedClientType() const override { return -1; }
    void EnableClientType(bool enabled) override { m_bClientTypeEnabled = enabled; }
    void ShowWindow() override { ++m_nShows; }
    void HideWindow() override {}
    bool IsWindowVisible() const override { return m_nShows > 0; }
};

// Unscripted runs end with Cancel; whileOpen runs inside each run, as the main loop does.
class FakeDialogs : public IServerConnectionDialog,
                    public IExtensionDialog,
                    public IAgentLoginDialog {
  public:
    std::deque<std::optional<CServerAddress>> m_serverScript;
    std::deque<CExtensionChoice> m_extensionScript;
    std::deque<std::optional<std::string>> m_agentScript;
    Texts m_portPresets;
    int m_nExtensionRuns = 0;
    int m_nAgentRuns = 0;
    std::function<void()> m_whileOpen;

    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override {
        m_portPresets.push_back(portPreset);
        WhileOpen();
        return Next(m_serverScript, std::optional<CServerAddress>{});
    }
    CExtensionChoice RunExtensionSelection(const Texts&, int) override {
        ++m_nExtensionRuns;
        WhileOpen();
        return Next(m_extensionScript, CExtensionChoice{});
    }
    std::optional<std::string> RunAgentLogin() override {
        ++m_nAgentRuns;
        WhileOpen();
        return Next(m_agentScript, std::optional<std::string>{});
    }

  private:
    void WhileOpen() {
        if (m_whileOpen) {
            m_whileOpen();
        }
    }
    template <class T>
    static T Next(std::deque<T>& script, T cancel) {
        if (script.empty()) {
            return cancel;
        }
        T next = script.front();
        script.pop_front();
        return next;
    }
};

class FakeTray : public ITrayIcon {
  public:
    bool AddIcon(int, const std::string&) override { return true; }
    void RemoveIcon() override {}
    int TrackMenu(const std::vector<CMenuItem>&, int) override { return 0; }
};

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
                void* userValue, std::uint32_t timeoutMs) override {
        if (m_whileConnecting) {
            m_whileConnecting();
        }
        return FakeCtiLink::Connect(host, port, std::move(callback), userValue, timeoutMs);
    }
};

RecordedRequest ConnectTo(const std::string& host, const std::string& port) {
    return {FakeCtiLink::kConnect, {host, port, "20000"}};
}

class ConnectionManagerTest : public ::testing::Test {
  protected:
    ConnectionManagerTest() { Rebuild(); }

    void Rebuild() {
        m_manager.reset();
        m_manager = std::make_unique<CConnectionManager>(CConnectionParts{
            m_link, m_line, m_ini, m_boxes, m_window, m_window, m_window, m_window, m_dialogs,
            m_dialogs, m_dialogs, m_trayState, m_commandQueue, m_loop,
            [this] { return m_bAgentLogin; },
            [this](void* userValue, const CCtiMessage*) { m_delivered.push_back(userValue); },
            &m_mainWindow});
    }

    void StoreServer(const std::string& host, const std::string& port) {
        ASSERT_TRUE(WriteSetting(m_ini, kServerSetting, host));
        ASSERT_TRUE(WriteSetting(m_ini, kPortSetting, port));
    }
    bool ReconnectTimerRuns() const { return m_loop.IsTimerRunning(&m_mainWindow, IDT_RECONNECT); }
    bool FireReconnect() { return m_loop.FireTimer(&m_mainWindow, IDT_RECONNECT); }
    std::vector<RecordedRequest> Connects() const {
        return m_link.RequestsOf(FakeCtiLink::kConnect);
    }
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
        m_dialogs.m_extensionScript.push_back({true, 1});
        m_manager->OnLogonOff();
        ASSERT_TRUE(m_line.IsRegistered());
        m_link.ClearRequests();
        m_boxes.m_boxes.clear();
    }

    test::TempEnvironment m_env;
    CIniFile m_ini;
    ReentrantLink m_link;
    CLineState m_line;
    FakeBoxes m_boxes;
    FakeWindow m_window;
    FakeDialogs m_dialogs;
    FakeTray m_tray;
    CTrayState m_trayState{m_tray};
    FakeCommandQueue m_commandQueue;
    test::FakeMainLoop m_loop;
    bool m_bAgentLogin = false;
    std::vector<void*> m_delivered;
    int m_mainWindow = 0;  // stands for the main window's address
    std::unique_ptr<CConnectionManager> m_manager;
};

TEST_F(ConnectionManagerTest, StartupWithoutServerWarnsAndRetriesWithTheDialog) {
    EXPECT_FALSE(m_manager->ConnectAtStartup());

    EXPECT_EQ(m_dialogs.m_portPresets, Texts{"6090"});
    EXPECT_EQ(m_boxes.m_boxes,
              (std::vector<Box>{{"Kova", kNeedServer, BoxIcon::Warning, BoxButtons::Ok}}));
    EXPECT_TRUE(Connects().empty());
    EXPECT_FALSE(m_line.IsConnected());
    EXPECT_EQ(LogTexts(), Texts{kStartupFailed});
    ASSERT_TRUE(ReconnectTimerRuns());
    EXPECT_EQ(m_loop.TimerPeriod(&m_mainWindow, IDT_RECONNECT), kReconnectPeriodMs);

    // Two minutes later the dialog comes again.
    ASSERT_TRUE(FireReconnect());
    EXPECT_EQ(m_dialogs.m_portPresets.size(), 2u);
    EXPECT_EQ(m_boxes.m_boxes.size(), 2u);
    EXPECT_TRUE(ReconnectTimerRuns());
    EXPECT_EQ(LogTexts(), (Texts{kStartupFailed, kReconnectFailed}));
}

TEST_F(ConnectionManagerTest, StartupStoresTheDialogsServerAndConnectsToIt) {
    m_dialogs.m_serverScript.push_back(CServerAddress{"127.0.0.1", "6091"});

    EXPECT_TRUE(m_manager->ConnectAtStartup());

    EXPECT_EQ(ReadSetting(m_ini, kServerSetting), "127.0.0.1");
    EXPECT_EQ(ReadSetting(m_ini, kPortSetting), "6091");
    EXPECT_EQ(Connects(), Requests{ConnectTo("127.0.0.1", "6091")});
    EXPECT_TRUE(m_line.IsConnected());
    EXPECT_TRUE(m_boxes.m_boxes.empty());
    EXPECT_EQ(m_window.m_strHost, "127.0.0.1");
    EXPECT_EQ(m_window.m_strPort, "6091");
    EXPECT_EQ(m_window.m_strConnect, "Disconnect");
    EXPECT_TRUE(m_window.m_bClientTypeEnabled);
    EXPECT_EQ(m_window.m_nPlacement, 0);
    EXPECT_FALSE(ReconnectTimerRuns());
    EXPECT_TRUE(LogTexts().empty());

    // Messages of the connection reach the main window's callback.
    m_link.Deliver(CCtiMessage{});
    EXPECT_EQ(m_delivered, std::vector<void*>{&m_mainWindow});
}

TEST_F(ConnectionManagerTest, OnlyWhatTheSettingsFileTookIsUsed) {
    // A line break would add keys to the file; the writer refuses it.
    const CServerAddress refused[] = {{"127.0.0.1\r\n[Extn]\r\nDevice=666", "6090"}, {"", "6090"}};
    for (const CServerAddress& address : refused) {
        m_boxes.m_boxes.clear();
        m_dialogs.m_serverScript.push_back(address);

        EXPECT_FALSE(m_manager->ConnectToServer()) << address.m_strHost;
        EXPECT_EQ(
            m_boxes.m_boxes,
            (std::vector<Box>{{"Kova", kServerSettingsError, BoxIcon::Warning, BoxButtons::Ok}}));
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
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteDialPlacement(c.stored));
        m_window.m_nPlacement = -1;
        EXPECT_TRUE(m_manager->ConnectToServer());
        EXPECT_EQ(m_window.m_nPlacement, c.ticked) << c.stored;
    }
}

TEST_F(ConnectionManagerTest, UnreachableServerIsLoggedWithHostAndPort) {
    StoreServer("127.0.0.1", "1");
    m_link.SetConnectResult(-1);

    m_manager->OnConnectButton();
    EXPECT_EQ(LogTexts(), Texts{"Failed to connect to Kova Server 127.0.0.1 on port 1"});
    EXPECT_EQ(m_window.m_strConnect, "Connect");
    EXPECT_FALSE(m_line.IsConnected());
    EXPECT_FALSE(ReconnectTimerRuns()) << "only the start-up failure retries";
    EXPECT_FALSE(m_window.m_bClientTypeEnabled);

    EXPECT_FALSE(m_manager->ConnectAtStartup());
    EXPECT_EQ(LogTexts(),
              (Texts{"Failed to connect to Kova Server 127.0.0.1 on port 1",
                     "Failed to connect to Kova Server 127.0.0.1 on port 1", kStartupFailed}));
    EXPECT_TRUE(ReconnectTimerRuns());
}

TEST_F(ConnectionManagerTest, ConnectButtonConnectsAndDisconnects) {
    StoreServer("127.0.0.1", "6092");
    for (const char* connectText : {"&Connect", "connect", "CONNECT"}) {
        m_link.ClearRequests();
        m_window.m_strConnect = connectText;
        m_window.AddDevice("201");

        m_manager->OnConnectButton();
        EXPECT_EQ(Connects(), Requests{ConnectTo("127.0.0.1", "6092")}) << connectText;
        EXPECT_EQ(m_window.DeviceCount(), 0) << "the device list comes again";
        EXPECT_EQ(m_window.m_strConnect, "Disconnect");
        EXPECT_TRUE(m_line.IsConnected());

        // The registration is left to the server's closing of the link.
        m_line.SetRegistered(true);
        m_manager->OnConnectButton();
        EXPECT_EQ(m_link.RequestsOf(FakeCtiLink::kDisconnect).size(), 1u);
        EXPECT_EQ(m_link.Requests().size(), 2u);
        EXPECT_EQ(m_window.m_strConnect, "Connect");
        EXPECT_FALSE(m_line.IsConnected());
        EXPECT_TRUE(m_line.IsRegistered());
        m_line.SetRegistered(false);
    }
}

TEST_F(ConnectionManagerTest, ConnectButtonUsesTheStoredServer) {
    StoreServer("127.0.0.1", "6093");
    m_manager->SetServerAddress("127.0.0.2", "7000");
    m_window.m_strHost = "typed but not applied";

    m_manager->OnConnectButton();
    EXPECT_EQ(Connects(), Requests{ConnectTo("127.0.0.1", "6093")});
    EXPECT_EQ(m_window.m_strHost, "127.0.0.1");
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
    EXPECT_EQ(m_window.m_strConnect, "Disconnect");
    EXPECT_EQ(LogTexts().back(), kReconnected);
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
    for (const auto& c : cases) {
        if (c.serverStored) {
            StoreServer("127.0.0.1", "6090");
        }
        m_link.SetConnectResult(-1);
        m_link.ClearRequests();
        m_dialogs.m_portPresets.clear();
        Rebuild();
        ASSERT_FALSE(m_manager->ConnectAtStartup());

        int nestedTicks = 0;
        std::function<void()> tickAgain = [&] {
            ++nestedTicks;
            EXPECT_TRUE(FireReconnect());
            m_manager->OnConnectButton();
        };
        (c.serverStored ? m_link.m_whileConnecting : m_dialogs.m_whileOpen) = tickAgain;
        const Texts logBefore = LogTexts();
        const std::size_t attemptsBefore =
            c.serverStored ? Connects().size() : m_dialogs.m_portPresets.size();

        ASSERT_TRUE(FireReconnect());
        m_link.m_whileConnecting = nullptr;
        m_dialogs.m_whileOpen = nullptr;

        EXPECT_EQ(nestedTicks, 1) << c.name;
        const std::size_t attempts =
            c.serverStored ? Connects().size() : m_dialogs.m_portPresets.size();
        EXPECT_EQ(attempts, attemptsBefore + 1) << c.name;
        Texts expectedLog = logBefore;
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
    m_manager.reset();
    EXPECT_FALSE(ReconnectTimerRuns());
}

TEST_F(ConnectionManagerTest, NotConnectedWarnsAndShowsTheMainWindow) {
    m_manager->OnLogonOff();
    EXPECT_EQ(m_boxes.m_boxes,
              (std::vector<Box>{{"Kova Client", kNotConnected, BoxIcon::Warning, BoxButtons::Ok}}));
    EXPECT_EQ(m_window.m_nShows, 1);
    EXPECT_EQ(m_dialogs.m_nExtensionRuns, 0);
    EXPECT_TRUE(m_link.Requests().empty());
}

TEST_F(ConnectionManagerTest, RegisteringTicksTheRowAndStartsTheCommandQueue) {
    ConnectWithDevices({"100", "201"});
    m_link.ClearRequests();
    m_dialogs.m_extensionScript.push_back({true, 1});

    m_manager->OnLogonOff();

    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestRegister, {"201", "2000"}}}));
    EXPECT_TRUE(m_line.IsRegistered());
    EXPECT_EQ(m_line.GetThisDN(), "201");
    EXPECT_EQ(m_line.GetRequestDN(), "201");
    EXPECT_TRUE(m_window.m_rows[1].checked);
    EXPECT_EQ(m_window.m_rows[1].status, "OK");
    EXPECT_FALSE(m_window.m_rows[0].checked);
    EXPECT_EQ(m_trayState.GetIcon(), IconRegistered);
    EXPECT_EQ(m_trayState.GetTip(), "Extn Registered");
    EXPECT_EQ(m_commandQueue.m_nStarts, 1);
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "201");
    EXPECT_EQ(LogTexts(), Texts{"Client registered"});
    EXPECT_TRUE(m_boxes.m_boxes.empty());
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
        test::TempEnvironment env;  // a fresh log for each case
        m_line.SetRegistered(false);
        m_window.m_rows.clear();
        m_boxes.m_boxes.clear();
        m_commandQueue.m_nStarts = 0;
        m_trayState.SetTrayIcon(IconUnregistered, "Register Extension");
        ConnectWithDevices({"201"});
        m_link.SetResult(kova::RequestRegister, c.result);
        m_dialogs.m_extensionScript.push_back({true, 0});

        m_manager->OnLogonOff();

        EXPECT_EQ(m_line.GetThisDN(), "201") << c.result;
        if (c.error == nullptr) {
            EXPECT_TRUE(m_line.IsRegistered()) << c.result;
            EXPECT_EQ(m_trayState.GetIcon(), IconRegistered) << c.result;
            EXPECT_TRUE(m_boxes.m_boxes.empty()) << c.result;
            continue;
        }
        EXPECT_EQ(m_boxes.m_boxes,
                  (std::vector<Box>{{"", c.error, BoxIcon::None, BoxButtons::Ok}}));
        EXPECT_EQ(LogTexts(), Texts{c.error});
        EXPECT_FALSE(m_line.IsRegistered());
        EXPECT_EQ(m_trayState.GetIcon(), IconUnregistered);
        EXPECT_EQ(m_commandQueue.m_nStarts, 0);
        EXPECT_FALSE(m_window.m_rows[0].checked);
        EXPECT_EQ(m_window.m_rows[0].status, "");
    }
}

TEST_F(ConnectionManagerTest, CancellingTheExtensionDialogRegistersNothing) {
    ConnectWithDevices({"201"});
    m_link.ClearRequests();

    m_manager->OnLogonOff();
    EXPECT_EQ(m_dialogs.m_nExtensionRuns, 1);
    EXPECT_EQ(m_boxes.m_boxes,
              (std::vector<Box>{{"", "No device selected", BoxIcon::None, BoxButtons::Ok}}));
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_FALSE(m_line.IsRegistered());
}

TEST_F(ConnectionManagerTest, AgentLoginRegistersTheTypedId) {
    const struct {
        std::optional<std::string> typed;
        const char* box;  // nullptr: registered
    } cases[] = {
        {"5501", nullptr}, {std::nullopt, "No agent ID entered"}, {"", "No device selected"}};
    m_bAgentLogin = true;
    ConnectWithDevices({"201"});
    for (const auto& c : cases) {
        m_line.SetRegistered(false);
        m_link.ClearRequests();
        m_boxes.m_boxes.clear();
        m_dialogs.m_agentScript.push_back(c.typed);

        m_manager->OnLogonOff();

        EXPECT_EQ(m_dialogs.m_nExtensionRuns, 0);
        if (c.box == nullptr) {
            EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestRegister, {"5501", "2000"}}}));
            EXPECT_TRUE(m_line.IsRegistered());
            EXPECT_EQ(m_line.GetRequestDN(), "5501");
            EXPECT_TRUE(m_boxes.m_boxes.empty());
            continue;
        }
        EXPECT_EQ(m_boxes.m_boxes, (std::vector<Box>{{"", c.box, BoxIcon::None, BoxButtons::Ok}}));
        EXPECT_TRUE(m_link.Requests().empty());
        EXPECT_FALSE(m_line.IsRegistered());
    }
    EXPECT_EQ(m_dialogs.m_nAgentRuns, 3);
}

TEST_F(ConnectionManagerTest, LogOffAsksFirst) {
    RegisterDevice201();
    m_boxes.m_nYesNoAnswer = AnswerNo;

    m_manager->OnLogonOff();
    const Box question{"Logoff",
                       "Are you sure you would like to close your extension on Kova Server?",
                       BoxIcon::Question, BoxButtons::YesNo};
    EXPECT_EQ(m_boxes.m_boxes, std::vector<Box>{question});
    EXPECT_TRUE(m_link.Requests().empty());
    EXPECT_TRUE(m_line.IsRegistered());
    EXPECT_TRUE(m_window.m_rows[1].checked);
    EXPECT_EQ(m_commandQueue.m_nStops, 0);

    m_boxes.m_nYesNoAnswer = AnswerYes;
    m_manager->OnLogonOff();
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestUnregister, {"201", "2000"}}}));
    EXPECT_FALSE(m_line.IsRegistered());
    EXPECT_FALSE(m_window.m_rows[1].checked);
    EXPECT_EQ(m_window.m_rows[1].status, "");
    EXPECT_EQ(m_trayState.GetIcon(), IconUnregistered);
    EXPECT_EQ(m_trayState.GetTip(), "Register Extension");
    EXPECT_EQ(m_commandQueue.m_nStops, 1);
    EXPECT_EQ(m_line.GetThisDN(), "201") << "kept after logging off";
    EXPECT_EQ(LogTexts().back(), "Client unregistered");
}

TEST_F(ConnectionManagerTest, ApplyWhileRegisteredChangesOnlyTheNextRegistration) {
    RegisterDevice201();
    m_manager->SaveDevice("202");
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "202");
    EXPECT_EQ(m_line.GetThisDN(), "202");
    EXPECT_EQ(m_line.GetRequestDN(), "201");

    m_manager->OnLogonOff();
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestUnregister, {"201", "2000"}}}));
    EXPECT_FALSE(m_window.m_rows[1].checked);
    EXPECT_EQ(m_window.m_rows[1].status, "");
    EXPECT_FALSE(m_window.m_rows[2].checked);
    EXPECT_EQ(m_line.GetRequestDN(), "202");
}

TEST_F(ConnectionManagerTest, ExitReleasesTheRegisteredExtension) {
    RegisterDevice201();
    m_manager->SaveDevice("202");

    m_manager->OnExit();
    EXPECT_TRUE(m_line.IsExiting());
    EXPECT_EQ(m_link.Requests(), (Requests{{kova::RequestUnregister, {"201", "2000"}},
                                           {FakeCtiLink::kDisconnect, {}}}));

    // Unregistered, and at the end of the desktop session: only the leaving notice.
    m_line.SetRegistered(false);
    m_link.ClearRequests();
    m_manager->OnExit();
    m_manager->OnSessionEnd();
    EXPECT_EQ(m_link.Requests(),
              (Requests{{FakeCtiLink::kDisconnect, {}}, {FakeCtiLink::kDisconnect, {}}}));
}

TEST_F(ConnectionManagerTest, SecondSelectExtensionWhileTheDialogIsOpenDoesNothing) {
    ConnectWithDevices({"201"});
    m_link.ClearRequests();
    m_dialogs.m_extensionScript.push_back({true, 0});
    m_dialogs.m_whileOpen = [this] { m_manager->OnLogonOff(); };

    m_manager->OnLogonOff();
    EXPECT_EQ(m_dialogs.m_nExtensionRuns, 1);
    EXPECT_EQ(m_link.RequestsOf(kova::RequestRegister).size(), 1u);
    EXPECT_TRUE(m_line.IsRegistered());
}

}  // namespace
}  // namespace kova
