// CMainDlg as the presenter of the main window: the start-up sequence, registration and log
// off through the tray command, a lost server, Apply/Close/Cancel and the controls, the tray
// menu and the exit sequence, all over the port fakes.
#include "shell/main_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/main_dlg_fixture.h"

namespace kova {
namespace {

using test::FakeCtiLink;
using test::RecordedRequest;
using Texts = std::vector<std::string>;

// Drives CMainDlg from outside, through commands, timer ticks and link messages, and checks what
// the fakes behind its ports recorded. A test first stores settings and scripts the answers of
// dialogs and boxes, because these are needed while OnInitDialog or OnCommand is still running.
// Tests that need a registered line call StartConnected and then Register, in that order, since an
// extension is registered over an open link. Link messages arrive when the test calls Deliver,
// which fixes their order against the commands.
TEST_F(MainDlgTest, StartupWithoutServerAsksWarnsShowsTheWindowAndSetsTheReconnectTimer) {
    m_dlg->OnInitDialog();

    EXPECT_TRUE(m_tray.IsShown());
    EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
    EXPECT_EQ(m_tray.ShownTip(), "Register Extension");
    // Nothing is stored yet, so 6090 is the port offered by default.
    EXPECT_EQ(m_dialogs.ServerConnectionPortPresets(), Texts{"6090"});
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0],
              (test::RecordedBox{"Kova", kNeedServer, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_TRUE(m_link.RequestsOf(FakeCtiLink::kConnect).empty());
    EXPECT_FALSE(m_dlg->LineState().IsConnected());
    EXPECT_EQ(m_loop.TimerPeriod(m_dlg.get(), IDT_RECONNECT), 120000u);
    EXPECT_TRUE(Logged(kStartupFailed));
    // The agent has to see where to type the server.
    EXPECT_TRUE(m_window.IsWindowVisible());
    EXPECT_FALSE(TimerRuns(IDT_SHOW_MAIN));

    // The reconnect tick asks again; once a server is set it connects and stops.
    m_loop.FireTimer(m_dlg.get(), IDT_RECONNECT);
    EXPECT_EQ(m_dialogs.ServerConnectionPortPresets().size(), 2u);
    StoreServer();
    m_loop.FireTimer(m_dlg.get(), IDT_RECONNECT);
    EXPECT_TRUE(m_dlg->LineState().IsConnected());
    EXPECT_FALSE(TimerRuns(IDT_RECONNECT));
}

// The settings are written before OnInitDialog, which takes the server, the logging level, the
// client and pop types and the placement from them. With a server stored, no box comes up and no
// reconnect timer is left running.
TEST_F(MainDlgTest, StartupWithServerConnectsAndFillsTheControlsFromTheSettings) {
    StoreServer();
    ASSERT_TRUE(SetLoggingLevel(1));
    ASSERT_TRUE(WriteSetting(m_ini, kClientTypeSetting, ClientThin));
    ASSERT_TRUE(WriteSetting(m_ini, kPopTypeSetting, Minipop));
    ASSERT_TRUE(WriteDialPlacement(3));

    m_dlg->OnInitDialog();

    EXPECT_EQ(
        m_link.RequestsOf(FakeCtiLink::kConnect),
        (std::vector<RecordedRequest>{{FakeCtiLink::kConnect, {"127.0.0.1", "6090", "20000"}}}));
    EXPECT_TRUE(m_dlg->LineState().IsConnected());
    EXPECT_EQ(m_window.ConnectText(), "Disconnect");
    EXPECT_TRUE(m_window.IsClientTypeEnabled());
    EXPECT_EQ(m_window.SelectedPlacement(), 3);
    EXPECT_EQ(m_window.SelectedLoggingLevel(), 1);
    EXPECT_TRUE(m_dlg->LineState().IsFullLogging());
    EXPECT_EQ(m_window.SelectedClientType(), ClientThin);
    EXPECT_EQ(m_dlg->PopConfiguration().GetClientType(), ClientThin);
    EXPECT_EQ(m_dlg->PopConfiguration().GetPopType(), Minipop);
    EXPECT_FALSE(TimerRuns(IDT_RECONNECT));
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // A start without trouble stays in the tray.
    EXPECT_EQ(m_loop.TimerPeriod(m_dlg.get(), IDT_SHOW_MAIN), 1000u);
    EXPECT_TRUE(m_loop.FireTimer(m_dlg.get(), IDT_SHOW_MAIN));
    EXPECT_FALSE(TimerRuns(IDT_SHOW_MAIN));
    EXPECT_FALSE(m_window.IsWindowVisible());
    // A count of 0 says more than the hidden state: the window was not shown and hidden again in
    // between.
    EXPECT_EQ(m_window.ShowCount(), 0);
}

TEST_F(MainDlgTest, ServerEventsReachTheEventHandling) {
    StartConnected();
    // The list "201;202;203;" ends in a separator, which must not make a fourth row. Rows count
    // from 0, so row 2 is 203.
    ASSERT_EQ(m_window.DeviceCount(), 3);
    EXPECT_EQ(m_window.DeviceText(2), "203");
    // The device list asks for the client type's settings and the agent-login switch.
    const auto privateData = m_link.RequestsOf(RequestGetPrivateData);
    // Asserted because the next lines index into the list. Argument 1 is the name asked for; the
    // thin client would ask for Entries2 instead of Entries1.
    ASSERT_EQ(privateData.size(), 2u);
    EXPECT_EQ(privateData[0].m_args[1], "Entries1");
    EXPECT_EQ(privateData[1].m_args[1], "AgentLogin");

    m_link.Deliver(Alerting(1001));
    EXPECT_EQ(m_dlg->CallList().CountCalls(), 1u);
}

// One answer to a registration request. A positive m_nResult stands for success and a negative one
// for failure, with its value at the end of the error text: -3 gives "Register extension error-3".
struct RegistrationCase {
    const char* m_szName;
    int m_nResult;  // what the server's answer makes of RequestRegister
    bool m_bRegistered;
    const char* m_szError;  // the box's text when not registered

    // Google Test finds this by argument-dependent lookup and prints the name in a failure instead
    // of the bytes of the struct.
    friend void PrintTo(const RegistrationCase& c, std::ostream* out) { *out << c.m_szName; }
};

class MainDlgRegistrationTest : public MainDlgTest,
                                public ::testing::WithParamInterface<RegistrationCase> {};

// Row 1 of the device list is 202, the same as the stored device, so the dialog has to open with
// that row preselected. The result and the dialog's answer are set first because the request is
// sent and answered inside OnCommand.
TEST_P(MainDlgRegistrationTest, SelectExtensionRegistersThePreselectedDevice) {
    const RegistrationCase& c = GetParam();
    StartConnected();
    m_link.SetResult(RequestRegister, c.m_nResult);
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "202"));
    m_dialogs.ScriptExtension(CExtensionChoice{true, 1});

    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);

    ASSERT_EQ(m_dialogs.ExtensionRuns().size(), 1u);
    EXPECT_EQ(m_dialogs.ExtensionRuns()[0].m_nPreselected, 1);
    EXPECT_EQ(m_link.RequestsOf(RequestRegister),
              (std::vector<RecordedRequest>{{RequestRegister, {"202", "2000"}}}));
    EXPECT_EQ(m_dlg->LineState().IsRegistered(), c.m_bRegistered);
    // The tick follows the server's answer and not the choice in the dialog: a refused extension
    // leaves its row unticked.
    EXPECT_EQ(m_window.IsDeviceChecked(1), c.m_bRegistered);
    if (c.m_bRegistered) {
        EXPECT_EQ(m_tray.ShownIcon(), IconRegistered);
        EXPECT_EQ(m_tray.ShownTip(), "Extn Registered");
        EXPECT_EQ(m_window.DeviceStatus(1), "OK");
        EXPECT_EQ(m_commandQueue.m_nStarts, 1);
        EXPECT_TRUE(Logged("Client registered"));
        EXPECT_TRUE(m_boxes.Boxes().empty());
    } else {
        EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
        EXPECT_EQ(m_commandQueue.m_nStarts, 0);
        EXPECT_EQ(m_boxes.Texts(), Texts{c.m_szError});
        EXPECT_TRUE(Logged(c.m_szError));
    }
}

// The last argument builds each test's name from m_szName, so the names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, MainDlgRegistrationTest,
    ::testing::Values(RegistrationCase{"Answered", 4, true, ""},
                      // The link answers a request that timed out with its id.
                      RegistrationCase{"TimedOut", 9, true, ""},
                      RegistrationCase{"Refused", -3, false, "Register extension error-3"},
                      RegistrationCase{"NotSent", -1, false, "Register extension error-1"}),
    [](const auto& param) { return std::string(param.param.m_szName); });

// The failed start has already shown the window, so it is hidden again to prove that the command
// brings it back. Start-up has left its own warning too, which is why the last box is checked and
// not the number of boxes.
TEST_F(MainDlgTest, SelectExtensionWhileNotConnectedWarnsAndShowsTheWindow) {
    m_dialogs.ScriptServerConnection(std::nullopt);
    m_dlg->OnInitDialog();
    m_window.HideWindow();

    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);

    EXPECT_EQ(m_boxes.Boxes().back(),
              (test::RecordedBox{"Kova Client", kNotConnected, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_TRUE(m_window.IsWindowVisible());
    EXPECT_TRUE(m_link.RequestsOf(RequestRegister).empty());
}

// While registered, the same command logs off instead of opening the extension dialog. No is tried
// first so that Yes finds the line still registered, and each answer is scripted just before the
// command that uses it.
TEST_F(MainDlgTest, LogOffAsksAndReleasesOnlyOnYes) {
    StartConnected();
    Register("201", 0);

    m_boxes.Script(AnswerNo);
    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);
    EXPECT_EQ(m_boxes.Boxes().back().m_strCaption, "Logoff");
    EXPECT_EQ(m_boxes.Boxes().back().m_buttons, BoxButtons::YesNo);
    EXPECT_TRUE(m_dlg->LineState().IsRegistered());
    EXPECT_TRUE(m_link.RequestsOf(RequestUnregister).empty());

    m_boxes.Script(AnswerYes);
    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);
    EXPECT_FALSE(m_dlg->LineState().IsRegistered());
    EXPECT_EQ(m_link.RequestsOf(RequestUnregister),
              (std::vector<RecordedRequest>{{RequestUnregister, {"201", "2000"}}}));
    EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
    EXPECT_EQ(m_tray.ShownTip(), "Register Extension");
    EXPECT_FALSE(m_window.IsDeviceChecked(0));
    EXPECT_EQ(m_window.DeviceStatus(0), "");
    EXPECT_EQ(m_commandQueue.m_nStops, 1);
}

// AgentLogin=1 from the server changes which dialog the command opens. The typed id takes the
// device's place in the request, so no device has to be stored first.
TEST_F(MainDlgTest, AgentLoginRegistersTheTypedAgentId) {
    StartConnected();
    m_link.Deliver(Event(EventPrivateData, "AgentLogin=1"));
    m_dialogs.ScriptAgentLogin(std::string("5001"));

    m_dlg->OnCommand(CmdSelectExtension, NotifyNone);

    EXPECT_EQ(m_dialogs.AgentLoginRuns(), 1);
    EXPECT_TRUE(m_dialogs.ExtensionRuns().empty());
    EXPECT_EQ(m_link.RequestsOf(RequestRegister),
              (std::vector<RecordedRequest>{{RequestRegister, {"5001", "2000"}}}));
    EXPECT_TRUE(m_dlg->LineState().IsRegistered());
}

// The alerting call is delivered first so that there is one to clear. The loss ends the
// registration, the command queue and the calls, but leaves the connected state alone.
TEST_F(MainDlgTest, ServerLostWhileRegisteredWarnsAndUnregistersTheLine) {
    StartConnected();
    Register("201", 0);
    m_link.Deliver(Alerting(1001));
    ASSERT_EQ(m_dlg->CallList().CountCalls(), 1u);

    m_link.Deliver(Event(EventServerDisconnected));

    EXPECT_EQ(m_boxes.Boxes().back(),
              (test::RecordedBox{"Server Error", kServerLost, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_FALSE(m_dlg->LineState().IsRegistered());
    EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
    EXPECT_EQ(m_tray.ShownTip(), "Register Extension");
    EXPECT_FALSE(m_window.IsDeviceChecked(0));
    EXPECT_EQ(m_commandQueue.m_nStops, 1);
    EXPECT_EQ(m_dlg->CallList().CountCalls(), 0u);
    // The button still reads "Disconnect": the agent reconnects by hand.
    EXPECT_TRUE(m_dlg->LineState().IsConnected());
    EXPECT_EQ(m_window.ConnectText(), "Disconnect");
}

// When the replaced link reports its own loss, if at all.
enum class OldLinkLoss { Never, BeforeConnect, AfterConnect, WhileTheBoxIsOpen };

struct ReplacedLinkCase {
    const char* m_szName;
    OldLinkLoss m_loss;

    friend void PrintTo(const ReplacedLinkCase& c, std::ostream* out) { *out << c.m_szName; }
};

class MainDlgReplacedLinkTest : public MainDlgTest,
                                public ::testing::WithParamInterface<ReplacedLinkCase> {};

// Disconnect, then Connect: the link that was up is lost, and handled so exactly once, before
// the new connection's messages, however the old link reports it; the new link starts afresh.
TEST_P(MainDlgReplacedLinkTest, ReplacedLinkIsLostOnceAndTheNewOneRegisters) {
    StartConnected();
    m_link.Deliver(CCtiMessage{MessageConnect, {}});
    Register("201", 0);
    m_link.Deliver(Alerting(1001));
    const CCtiMessage lost = Event(EventServerDisconnected);
    const OldLinkLoss loss = GetParam().m_loss;
    if (loss == OldLinkLoss::WhileTheBoxIsOpen) {
        // Scripted ahead, since the callback runs while the box waits for its answer. The loss
        // then arrives in the middle of the window's own handling and must not start a second
        // round of it.
        m_boxes.Script(AnswerOk, [&] { m_link.Deliver(lost); });
    }

    m_dlg->OnCommand(CmdConnect, NotifyNone);  // "Disconnect"
    if (loss == OldLinkLoss::BeforeConnect) {
        m_link.Deliver(lost);
    }
    // Both clicks send the same command; the connected state decides its meaning. Between them the
    // old link may report its loss, and Never covers a link that stays silent.
    m_dlg->OnCommand(CmdConnect, NotifyNone);  // "Connect"
    if (loss == OldLinkLoss::AfterConnect) {
        m_link.Deliver(lost);
    }

    EXPECT_EQ(m_link.RequestsOf(FakeCtiLink::kConnect).size(), 2u);
    EXPECT_FALSE(m_dlg->LineState().IsRegistered());
    EXPECT_EQ(m_tray.ShownIcon(), IconUnregistered);
    EXPECT_EQ(m_tray.ShownTip(), "Register Extension");
    EXPECT_EQ(m_commandQueue.m_nStops, 1);
    EXPECT_EQ(m_dlg->CallList().CountCalls(), 0u);
    // The log line, the warning and the stop of the queue each come exactly once, so neither a
    // silent link nor a late report changes the count.
    EXPECT_EQ(Count(LogTexts(), "Client unregistered"), 1u);
    EXPECT_EQ(Count(m_boxes.Texts(), kServerLost), 1u);
    EXPECT_EQ(m_window.ConnectText(), "Disconnect");

    m_link.Deliver(CCtiMessage{MessageConnect, {}});
    m_link.Deliver(Event(EventDeviceList, "201;202;"));
    Register("201", 0);
    EXPECT_EQ(m_tray.ShownIcon(), IconRegistered);
    EXPECT_EQ(m_commandQueue.m_nStarts, 2);
    // The new link's own loss must count: whatever keeps the old loss from being handled twice may
    // not swallow this one, so the log gets a second line.
    m_link.Deliver(lost);
    EXPECT_FALSE(m_dlg->LineState().IsRegistered());
    EXPECT_EQ(Count(LogTexts(), "Client unregistered"), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    OldLinkLosses, MainDlgReplacedLinkTest,
    ::testing::Values(ReplacedLinkCase{"Never", OldLinkLoss::Never},
                      ReplacedLinkCase{"BeforeConnect", OldLinkLoss::BeforeConnect},
                      ReplacedLinkCase{"AfterConnect", OldLinkLoss::AfterConnect},
                      ReplacedLinkCase{"WhileTheBoxIsOpen", OldLinkLoss::WhileTheBoxIsOpen}),
    [](const auto& param) { return std::string(param.param.m_szName); });

struct TickCase {
    const char* m_szName;
    std::vector<int> m_ticked;  // rows of 201, 202, 203
    const char* m_szStored;     // [Extn] Device after Apply

    friend void PrintTo(const TickCase& c, std::ostream* out) { *out << c.m_szName; }
};

class MainDlgApplyTest : public MainDlgTest, public ::testing::WithParamInterface<TickCase> {};

// The stored 999 is not in the list 201, 202, 203, so it survives only if Apply writes no device.
// With rows 0 and 2 ticked, the later row wins and 203 is stored. With no row ticked the setting
// stays, but the line's extension is empty.
TEST_P(MainDlgApplyTest, ApplyStoresTheLastTickedDevice) {
    StartConnected();
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "999"));
    for (const int row : GetParam().m_ticked) {
        m_window.SetDeviceChecked(row, true);
    }

    m_dlg->OnCommand(CmdApply, NotifyNone);

    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), GetParam().m_szStored);
    EXPECT_EQ(m_dlg->LineState().GetThisDN(),
              GetParam().m_ticked.empty() ? "" : GetParam().m_szStored);
    EXPECT_TRUE(m_link.RequestsOf(RequestRegister).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, MainDlgApplyTest,
                         ::testing::Values(TickCase{"None", {}, "999"}, TickCase{"One", {1}, "202"},
                                           TickCase{"TwoTheLowerWins", {0, 2}, "203"}),
                         [](const auto& param) { return std::string(param.param.m_szName); });

TEST_F(MainDlgTest, ApplyStoresEveryControlAndConnectsNothing) {
    StartConnected();
    // Compared again after Apply, so a connect or a question for the thin client's settings would
    // fail the test. The combo's own notification, tested further down, does ask for them.
    const std::size_t requestsBefore = m_link.Requests().size();
    m_window.SelectPlacement(4);
    m_window.SetHostText("kova.example");
    m_window.SetPortText("7000");
    m_window.SelectClientType(ClientThin);
    m_window.SelectLoggingLevel(1);

    m_dlg->OnCommand(CmdApply, NotifyNone);

    EXPECT_EQ(ReadDialPlacement(), 4);
    EXPECT_EQ(ReadSetting(m_ini, kServerSetting), "kova.example");
    EXPECT_EQ(ReadSetting(m_ini, kPortSetting), "7000");
    EXPECT_EQ(ReadSetting(m_ini, kClientTypeSetting), ClientThin);
    EXPECT_EQ(m_dlg->PopConfiguration().GetClientType(), ClientThin);
    EXPECT_EQ(ReadSetting(m_ini, kPopTypeSetting), FullPop);
    EXPECT_EQ(GetLoggingLevel(), 1);
    EXPECT_TRUE(m_dlg->LineState().IsFullLogging());
    EXPECT_EQ(m_link.Requests().size(), requestsBefore);

    // The next connection goes to the applied server.
    m_dlg->OnCommand(CmdConnect, NotifyNone);  // "Disconnect"
    // The link is up, so the first click drops it and this one connects, now to the applied host
    // and port.
    m_dlg->OnCommand(CmdConnect, NotifyNone);  // "Connect"
    EXPECT_EQ(m_link.RequestsOf(FakeCtiLink::kConnect).back().m_args,
              (Texts{"kova.example", "7000", "20000"}));
}

// A selection of -1 means that no placement is chosen. The stored 2 has to stay, since writing -1
// would lose it.
TEST_F(MainDlgTest, ApplyWithoutAPlacementStoresNone) {
    StartConnected();
    ASSERT_TRUE(WriteDialPlacement(2));
    m_window.SelectPlacement(-1);
    m_dlg->OnCommand(CmdApply, NotifyNone);
    EXPECT_EQ(ReadDialPlacement(), 2);
}

// Apply moves the stored device to 203 while the line is still registered as 201. Exit has to
// unregister 201: taken from the setting or the ticked row, the request would name an extension
// that was not registered.
TEST_F(MainDlgTest, ApplyWhileRegisteredKeepsTheRegisteredExtensionForLogOffAndExit) {
    StartConnected();
    Register("201", 0);
    m_window.SetDeviceChecked(0, false);
    m_window.SetDeviceChecked(2, true);

    m_dlg->OnCommand(CmdApply, NotifyNone);
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "203");

    m_dlg->OnCommand(CmdExit, NotifyNone);
    EXPECT_EQ(m_link.RequestsOf(RequestUnregister),
              (std::vector<RecordedRequest>{{RequestUnregister, {"201", "2000"}}}));
}

TEST_F(MainDlgTest, MinipopClickAfterApplyPopsForTheRegisteredExtension) {
    // Builds the window again with the minipop presenter, which the fixture leaves out by default.
    // This has to come before StartConnected, because MakeDlg also replaces the run-time state.
    MakeDlg(true);
    StartConnected();
    Register("201", 0);
    m_window.SetDeviceChecked(0, false);
    m_window.SetDeviceChecked(2, true);
    m_dlg->OnCommand(CmdApply, NotifyNone);
    // Without this the test would prove little: the line's current extension has moved to 203, and
    // the pop must still go out for 201.
    ASSERT_EQ(m_dlg->LineState().GetThisDN(), "203");
    // Turns the minipop on for alerting calls, so it has to arrive before the call.
    m_link.Deliver(Event(EventPrivateData, "Entries1alertminipop=1,"));
    m_link.Deliver(Alerting(1001));
    ASSERT_TRUE(m_minipop.IsVisible());

    m_minipop.LeftClick();

    const std::vector<test::RecordedCall> pops = m_remedyPop.CallsOf("PostToRemedy");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].m_args[1], "201");
}

// Cancel comes first, while no device is stored, so the empty setting proves that it stored
// nothing. The same tick then lasts until Close, which stores it as 202.
TEST_F(MainDlgTest, CloseHidesThenAppliesAndCancelOnlyHides) {
    StartConnected();
    m_dlg->OnCommand(CmdOpen, NotifyNone);
    ASSERT_TRUE(m_window.IsWindowVisible());
    m_window.SetDeviceChecked(1, true);

    m_dlg->OnCommand(CmdCancel, NotifyNone);
    EXPECT_FALSE(m_window.IsWindowVisible());
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "");
    // The typed change stays in the controls for a later Close.
    EXPECT_TRUE(m_window.IsDeviceChecked(1));

    m_dlg->OnCommand(CmdOpen, NotifyNone);
    m_dlg->OnCommand(CmdClose, NotifyNone);
    EXPECT_FALSE(m_window.IsWindowVisible());
    EXPECT_EQ(ReadSetting(m_ini, kDeviceSetting), "202");
    // Hiding never touches the tray.
    EXPECT_TRUE(m_tray.IsShown());
}

// The same selection is sent under two notifications: the closing of the list leaves level 0 in
// force, while the changed selection sets level 1 both in the running state and in the settings.
TEST_F(MainDlgTest, LoggingLevelChangeTakesEffectAndIsStoredAtOnce) {
    StartConnected();
    ASSERT_FALSE(m_dlg->LineState().IsFullLogging());

    m_window.SelectLoggingLevel(1);
    m_dlg->OnCommand(CmdOutputLogLevel, NotifyListClosed);
    EXPECT_FALSE(m_dlg->LineState().IsFullLogging()) << "only a changed selection counts";
    EXPECT_EQ(GetLoggingLevel(), 0);

    m_dlg->OnCommand(CmdOutputLogLevel, NotifySelectionChanged);
    EXPECT_TRUE(m_dlg->LineState().IsFullLogging());
    EXPECT_EQ(GetLoggingLevel(), 1);

    m_window.SelectLoggingLevel(0);
    m_dlg->OnCommand(CmdOutputLogLevel, NotifySelectionChanged);
    EXPECT_FALSE(m_dlg->LineState().IsFullLogging());
    EXPECT_EQ(GetLoggingLevel(), 0);
}

TEST_F(MainDlgTest, ClientTypeComboSwitchesTheConfigurationAndAsksForItsSettings) {
    StartConnected();
    // The start has already asked for Entries1 and AgentLogin. With those cleared, the comparison
    // sees what the combo caused: one question, for the thin client's Entries2.
    m_link.ClearRequests();
    m_window.SelectClientType(ClientThin);

    m_dlg->OnCommand(CmdClientType, NotifySelectionChanged);

    EXPECT_EQ(m_dlg->PopConfiguration().GetClientType(), ClientThin);
    EXPECT_EQ(ReadSetting(m_ini, kClientTypeSetting), ClientThin);
    EXPECT_EQ(m_link.RequestsOf(RequestGetPrivateData),
              (std::vector<RecordedRequest>{
                  {RequestGetPrivateData, {"CustomSettings", "Entries2", "2000"}}}));
}

// A line is written and checked first, or an empty log afterwards would prove nothing. The command
// leaves no line of its own behind either.
TEST_F(MainDlgTest, DeleteLogRemovesTheLog) {
    AppendLog("something");
    ASSERT_FALSE(test::ReadFile(GetLogFilePath()).empty());
    m_dlg->OnCommand(CmdDeleteLog, NotifyNone);
    EXPECT_TRUE(test::ReadFile(GetLogFilePath()).empty());
}

TEST_F(MainDlgTest, WindowsOfLaterBuildsAreLoggedAsNotAvailable) {
    const struct {
        int m_nCommand;
        const char* m_szLine;
    } cases[] = {
        {CmdSettings, "CMainDlg::OnSettings. The settings dialog is not available in this build"},
        {CmdSoftphone,
         "CMainDlg::OnSoftphone. The softphone window is not available in this build"},
        {CmdAbout, "CMainDlg::OnAbout. The About box is not available in this build"},
    };
    for (const auto& c : cases) {
        // Each time: the stand-ins close at once, so nothing stays open.
        for (std::size_t time = 1; time <= 2; ++time) {
            m_dlg->OnCommand(c.m_nCommand, NotifyNone);
            // The log is not cleared between the rounds, so the count of a line must equal the
            // round: 1, then 2.
            EXPECT_EQ(Count(LogTexts(), c.m_szLine), time) << c.m_szLine;
        }
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_window.IsWindowVisible());
}

TEST_F(MainDlgTest, ChangeUserEmptiesTheWebClientsLogin) {
    m_dlg->OnCommand(CmdChangeUser, NotifyNone);
    EXPECT_EQ(m_webPop.CallsOf("ChangeUser").size(), 1u);
}

TEST_F(MainDlgTest, TheTrayMenuIsSetOnceBeforeTheIconAndItsItemsAreTheCommands) {
    StartConnected();

    ASSERT_EQ(m_tray.Menus().size(), 1u);
    EXPECT_FALSE(m_tray.WasAddedBeforeTheMenu());
    const auto& menu = m_tray.Menus()[0];
    // An index into the items, not a command: 0 is Select Extension, the item a double click runs.
    EXPECT_EQ(menu.m_nDefault, 0);
    const std::vector<std::pair<int, std::string>> expected = {
        {CmdSelectExtension, "Select &Extension"},
        {CmdSoftphone, "&Softphone..."},
        {CmdOpen, "&Open..."},
        {CmdChangeUser, "Change User"},
        {CmdExit, "E&xit"},
        {CmdAbout, "About..."}};
    ASSERT_EQ(menu.m_items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menu.m_items[i].m_nCommandId, expected[i].first);
        EXPECT_EQ(menu.m_items[i].m_strText, expected[i].second);
    }

    // The item the agent chooses arrives as its command.
    m_dlg->OnCommand(menu.m_items[2].m_nCommandId, NotifyNone);
    EXPECT_TRUE(m_window.IsWindowVisible());
    // Registering changes the icon's look, not its menu.
    Register("201", 0);
    EXPECT_EQ(m_tray.Menus().size(), 1u);
}

// Has to give the same result as choosing Select Extension from the menu, so the device and the
// dialog's answer are prepared just as for that command.
TEST_F(MainDlgTest, TrayDoubleClickRunsTheDefaultItemSelectExtension) {
    StartConnected();
    ASSERT_TRUE(WriteSetting(m_ini, kDeviceSetting, "201"));
    m_dialogs.ScriptExtension(CExtensionChoice{true, 0});

    m_dlg->OnTrayDoubleClick();

    EXPECT_EQ(m_dialogs.ExtensionRuns().size(), 1u);
    EXPECT_EQ(m_link.RequestsOf(RequestRegister),
              (std::vector<RecordedRequest>{{RequestRegister, {"201", "2000"}}}));
}

}  // namespace
}  // namespace kova
