// The call simulator over the port fakes: the events it makes with their call and connection
// ids, the Hangup-first box, the made-up call reaching the real event handling, and the main
// window opening the simulator only with the sim switch, and the softphone from the tray.
#include "shell/simulator.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "shell/main_dlg.h"
#include "support/fake_cti_link.h"
#include "support/fake_dialog_views.h"
#include "support/fake_main_loop.h"
#include "support/fake_phone_views.h"
#include "support/fake_pop_targets.h"
#include "support/fake_ui.h"
#include "support/logged_windows.h"
#include "support/quiet_ports.h"
#include "support/temp_environment.h"
#include "telephony/event_handler.h"

namespace kova {
namespace {

// What the simulator handed over: a copy of each message.
struct HandedEvent {
    CCtiMessage m_message;
};

// Joins the simulator to a fake view and to a callback that stores what it is handed. A press runs
// straight through to the callback, with no main loop between, so tests can read m_handed on the
// next line.
class SimulatorTest : public ::testing::Test {
  protected:
    void Open() {
        m_simulator.Open();
        ASSERT_TRUE(m_view.IsOpen());
    }
    // The (type, call id, connection id) of every event handed over.
    std::vector<std::vector<int>> Ids() const {
        std::vector<std::vector<int>> ids;
        for (const HandedEvent& handed : m_handed) {
            const CCtiEvent& event = handed.m_message.m_event;
            ids.push_back({event.m_nType, event.m_nCallId, event.m_nConnId});
        }
        return ids;
    }

    test::TempEnvironment m_env;
    test::FakeSimulatorView m_view;
    test::FakeMessageBoxes m_boxes;
    std::vector<HandedEvent> m_handed;
    // Declared last because members are built in this order and destroyed in reverse: the view,
    // the boxes and m_handed exist before the simulator and outlast it.
    CSimulator m_simulator{m_view, m_boxes,
                           [this](const CCtiMessage& message) { m_handed.push_back({message}); }};
};

TEST_F(SimulatorTest, RingAnswerHangupMakeOneInboundCallFromTheFields) {
    Open();
    m_view.Type(SimulatorCallerId, "5551234");
    m_view.Type(SimulatorCalledId, "201");
    m_view.Type(SimulatorCallId, "1234");
    m_view.Type(SimulatorUserData, "ticket=42");
    m_view.Type(SimulatorAgentId, "agent7");
    m_view.Type(SimulatorDigits, "9#");
    // The stamp is the clock's time at the press, so it can only be checked against a range: these
    // two readings enclose the presses between them.
    const auto before = static_cast<std::int32_t>(std::time(nullptr));
    m_view.Press(SimulatorRing);
    m_view.Press(SimulatorAnswer);
    m_view.Press(SimulatorHangup);
    const auto after = static_cast<std::int32_t>(std::time(nullptr));
    // Hangup ends the connection but not the call id: this second Ring again carries 1234, now
    // with connection id 2.
    m_view.Press(SimulatorRing);

    EXPECT_EQ(Ids(), (std::vector<std::vector<int>>{{EventAlerting, 1234, 1},
                                                    {EventConnected, 1234, 1},
                                                    {EventCleared, 1234, 1},
                                                    {EventAlerting, 1234, 2}}));
    ASSERT_EQ(m_handed.size(), 4u);
    for (const HandedEvent& handed : m_handed) {
        EXPECT_EQ(handed.m_message.m_nKind, MessageEvent);
    }
    CCtiEvent first = m_handed[0].m_message.m_event;
    EXPECT_GE(first.m_tTimestamp, before);
    EXPECT_LE(first.m_tTimestamp, after);
    first.m_tTimestamp = 0;
    CCtiEvent expected;
    expected.m_nType = EventAlerting;
    expected.m_nCallType = CallTypeInbound;
    expected.m_nRole = Destination;
    expected.m_nCallId = 1234;
    expected.m_nConnId = 1;
    // For an inbound call the own device is the one called, so the typed called id fills both
    // m_strDN and m_strCalledId, and the typed caller id fills m_strOtherDN as well as
    // m_strCallerId.
    expected.m_strDN = "201";
    expected.m_strOtherDN = "5551234";
    expected.m_strCallerId = "5551234";
    expected.m_strCalledId = "201";
    expected.m_strUserData = "ticket=42";
    expected.m_strAgentId = "agent7";
    expected.m_strDigits = "9#";
    EXPECT_EQ(first, expected);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(SimulatorTest, TheCallIdIsFixedByTheFirstEventUntilTheDialogIsReopened) {
    Open();
    m_view.Type(SimulatorCallId, "1234");
    m_view.Press(SimulatorAnswer);
    // The Answer has already fixed 1234, so the two Rings below still carry it although the field
    // now reads 999.
    m_view.Type(SimulatorCallId, "999");
    m_view.Press(SimulatorRing);
    m_view.Press(SimulatorRing);
    m_view.Press(SimulatorClose);
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_FALSE(m_view.Press(SimulatorRing));

    Open();
    m_view.Type(SimulatorCallId, "999");
    m_view.Press(SimulatorRing);
    EXPECT_EQ(Ids(), (std::vector<std::vector<int>>{{EventConnected, 1234, 1},
                                                    {EventAlerting, 1234, 1},
                                                    {EventAlerting, 1234, 1},
                                                    {EventAlerting, 999, 1}}))
        << "Answer alone and two Rings share a connection id; reopening starts both afresh";
}

TEST_F(SimulatorTest, ACallIdTextThatGivesNoNumberUsesOne) {
    struct Case {
        std::string m_strText;
        int m_nCallId;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // 12ab gives 12; a minus sign is kept. Zero counts as no number and gives 1, as does
    // 99999999999, which is beyond the 32-bit range whose top, 2147483647, still passes. The last
    // text is a single byte, since a std::string made from a literal ends at its first null.
    const Case cases[] = {{"", 1},      {"0", 1},   {"abc", 1},         {"  77", 77},
                          {"12ab", 12}, {"-5", -5}, {"99999999999", 1}, {"2147483647", 2147483647},
                          {"\xff\0", 1}};
    for (const Case& c : cases) {
        m_handed.clear();
        // The dialog is opened anew for each case because the first event fixes the call id until
        // it is closed; otherwise the text with 77 would still give the 1 of the case before it.
        Open();
        m_view.Type(SimulatorCallId, c.m_strText);
        m_view.Press(SimulatorRing);
        ASSERT_EQ(m_handed.size(), 1u) << c.m_strText;
        EXPECT_EQ(m_handed[0].m_message.m_event.m_nCallId, c.m_nCallId) << c.m_strText;
        m_view.Press(SimulatorClose);
    }
}

TEST_F(SimulatorTest, HangupBeforeRingOrAnswerShowsTheBoxAndMakesNoEvent) {
    Open();
    m_view.Press(SimulatorHangup);
    EXPECT_EQ(m_boxes.Boxes(),
              (std::vector<test::RecordedBox>{{"", "Please press Ring or answer before Hangup",
                                               BoxIcon::None, BoxButtons::Ok}}));
    EXPECT_TRUE(m_handed.empty());

    m_view.Press(SimulatorRing);
    m_view.Press(SimulatorHangup);
    // No Ring comes before this second Hangup, yet it makes an event on the next connection id, 2,
    // and no box: the box is for a Hangup that comes before the first Ring or Answer.
    m_view.Press(SimulatorHangup);
    EXPECT_EQ(Ids(), (std::vector<std::vector<int>>{
                         {EventAlerting, 1, 1}, {EventCleared, 1, 1}, {EventCleared, 1, 2}}))
        << "after a call the counter is no longer 0";
    EXPECT_EQ(m_boxes.Boxes().size(), 1u);
}

// The made-up call through the real event handling: a record while it rings, a pop into
// Remedy User with the typed call id, no record once it is hung up.
TEST(SimulatorEventHandlingTest, TheSimulatedCallReachesTheEventHandling) {
    test::TempEnvironment env;
    test::FakeCtiLink link;
    CCallList calls;
    CLineState line;
    test::FakeMessageBoxes boxes;
    test::FakeMainWindow window;
    test::FakeTrayIcon trayIcon;
    CTrayState tray{trayIcon};
    test::QuietQueue queue;
    test::FakePopConfiguration config;
    CPopGates gates;
    // Of the three presses below, Ring alone has its gate open, so one pop is expected in the
    // whole test.
    gates.m_bPopOnAlerting = true;
    config.SetGates(gates);
    test::FakeRemedyPop remedy;
    test::FakeWebPop web;
    test::FakePopWindow popWindow;
    test::FakeSoftphoneEvents softphone;
    CEventHandler handler{CEventHandlerPorts{link, calls, line, boxes, window, tray, queue, config,
                                             remedy, web, popWindow, softphone}};
    test::FakeSimulatorView view;
    // The handler's own callback takes the place of the storing lambda, so the event enters the
    // handling without passing through the fake link.
    CSimulator simulator(view, boxes, handler.ConnectCallback());

    simulator.Open();
    view.Type(SimulatorCallId, "1234");
    view.Type(SimulatorCallerId, "5551234");
    view.Type(SimulatorCalledId, "201");
    view.Press(SimulatorRing);
    ASSERT_EQ(calls.CountCalls(), 1u);
    // Records are found by connection id, which is 1 for the first Ring; the typed 1234 is kept
    // inside as the call id.
    const std::optional<CCallData> record = calls.FindCall(1);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->m_nCallId, 1234u);
    EXPECT_EQ(record->m_strCallerId, "5551234");
    const std::vector<test::RecordedCall> pops = remedy.CallsOf("PostToRemedy");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].m_args[0], "0") << "ALERTING";
    // No extension was set on the line, so 201 here comes from the typed called id.
    EXPECT_EQ(pops[0].m_args[1], "201");
    EXPECT_EQ(pops[0].m_args[2], "1234");
    EXPECT_EQ(pops[0].m_args[3], "5551234");

    view.Press(SimulatorAnswer);
    view.Press(SimulatorHangup);
    EXPECT_EQ(calls.CountCalls(), 0u);
    EXPECT_EQ(remedy.CallsOf("PostToRemedy").size(), 1u) << "no pop configured for the others";
}

// Builds the real main window with fake softphone and simulator views, to check the way from a
// command to a view and from a simulated event to the softphone.
class PhoneWiringTest : public ::testing::Test {
  protected:
    std::unique_ptr<CMainDlg> MakeMainWindow(bool simulatorSwitch) {
        const CUserInterfacePorts ui{m_boxes,    m_dialogs,       m_dialogs,   m_dialogs,
                                     m_window,   m_window,        m_window,    m_window,
                                     m_tray,     m_softphoneView, m_clipboard, m_simulatorView,
                                     m_settings, m_about,         m_opener};
        return std::make_unique<CMainDlg>(CMainDlgPorts{m_link, m_loop, ui, m_state, m_remedyPop,
                                                        m_webPop, m_popWindow, m_commandQueue,
                                                        simulatorSwitch});
    }

    test::TempEnvironment m_env;
    test::FakeCtiLink m_link;
    test::FakeMainLoop m_loop;
    test::FakeMessageBoxes m_boxes;
    test::FakeDialogs m_dialogs;
    test::FakeMainWindow m_window;
    test::FakeTrayIcon m_tray;
    test::FakeRemedyPop m_remedyPop;
    test::FakeWebPop m_webPop;
    test::FakePopWindow m_popWindow;
    test::QuietQueue m_commandQueue;
    test::FakeSoftphoneView m_softphoneView;
    test::FakeClipboard m_clipboard;
    test::FakeSimulatorView m_simulatorView;
    CLoggedSettingsView m_settings;
    CLoggedAboutView m_about;
    test::FakeOpener m_opener;
    CClientState m_state{m_tray};
};

TEST_F(PhoneWiringTest, WithTheSwitchASimulatedCallShowsInTheOpenSoftphone) {
    std::unique_ptr<CMainDlg> dlg = MakeMainWindow(true);
    // Filled before the softphone opens, which puts the clipboard's text into its destination
    // field unchanged, brackets and blank included.
    m_clipboard.Set("(20) 1");
    dlg->OnCommand(CmdSoftphone, NotifyNone);
    ASSERT_TRUE(m_softphoneView.IsOpen());
    EXPECT_EQ(m_softphoneView.DestinationText(), "(20) 1");
    dlg->OnCommand(CmdSimulator, NotifyNone);
    ASSERT_TRUE(m_simulatorView.IsOpen());

    m_simulatorView.Type(SimulatorCallId, "1234");
    // The window was never connected to a server: a simulated event reaches the call list and the
    // softphone without one.
    m_simulatorView.Press(SimulatorRing);
    EXPECT_EQ(dlg->CallList().CountCalls(), 1u);
    // The row reads 1, which matches the connection id of the first Ring and not the typed 1234.
    EXPECT_EQ(m_softphoneView.Rows(), std::vector<std::string>{"1"});
    EXPECT_EQ(m_softphoneView.Status(), "Alerting");

    m_simulatorView.Press(SimulatorHangup);
    EXPECT_EQ(dlg->CallList().CountCalls(), 0u);
    EXPECT_TRUE(m_softphoneView.Rows().empty());
    EXPECT_EQ(m_softphoneView.Status(), "Cleared");

    m_softphoneView.Press(SoftphoneClose);
    // The simulator stays open and rings again; a softphone still listening would change its
    // status to Alerting.
    m_simulatorView.Press(SimulatorRing);
    EXPECT_EQ(m_softphoneView.Status(), "Cleared") << "a closed softphone is handed nothing";
}

TEST_F(PhoneWiringTest, WithoutTheSwitchTheSimulatorDoesNotOpen) {
    std::unique_ptr<CMainDlg> dlg = MakeMainWindow(false);
    dlg->OnCommand(CmdSimulator, NotifyNone);
    EXPECT_FALSE(m_simulatorView.IsOpen());
    // A count of 0 also rules out a window that opened and closed again at once.
    EXPECT_EQ(m_simulatorView.OpenCount(), 0);
}

TEST_F(PhoneWiringTest, WindowsStillOpenAreClosedWithTheMainWindow) {
    std::unique_ptr<CMainDlg> dlg = MakeMainWindow(true);
    dlg->OnCommand(CmdSoftphone, NotifyNone);
    dlg->OnCommand(CmdSimulator, NotifyNone);
    // The views belong to the fixture, so they can be looked at after the window is gone; the
    // refused Dial shows that the button no longer leads back to the destroyed window.
    dlg.reset();
    EXPECT_FALSE(m_softphoneView.IsOpen());
    EXPECT_FALSE(m_simulatorView.IsOpen());
    EXPECT_FALSE(m_softphoneView.Press(SoftphoneDial));
}

}  // namespace
}  // namespace kova
