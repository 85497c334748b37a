// CEventHandler: the common steps of every message, the rows of the event table with their
// log lines, requests and boxes, the call pop into each target, the call end, the device list,
// the unregistered state, and handling entered again from inside a box or a pop.
#include "telephony/event_handler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "link/wire_codec.h"
#include "support/fake_cti_link.h"
#include "support/fake_pop_targets.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::RecordedCall;
using test::RecordedRequest;
using Args = std::vector<std::string>;

// The call list's clock and the event time lie years apart, so a text shows which of them it came
// from: an ended call takes its start from the event and its end from this clock.
constexpr CallTime kClock = 1700000000;          // 14/11/2023 22:13:20 UTC
constexpr std::int32_t kEventTime = 1265014800;  // 01/02/2010 09:00:00 UTC
// The day comes first in these texts. They match the constants above because the fixture sets the
// time zone to UTC.
const std::string kEventTimeText = "01/02/2010 09:00:00";
const std::string kClockText = "14/11/2023 22:13:20";

// The texts of the log's lines, without their time stamps.
std::vector<std::string> LogTexts() {
    std::istringstream in(test::ReadFile(GetLogFilePath()));
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        // 25 characters stand ahead of the text and one after it, so a line of exactly 26 holds an
        // empty text.
        EXPECT_GE(line.size(), 26u) << line;
        texts.push_back(line.substr(25, line.size() - 26));
    }
    return texts;
}

// Compares whole lines, so a text that is merely part of a longer line does not count. The file is
// read again on each call.
bool Logged(const std::string& text) {
    for (const std::string& line : LogTexts()) {
        if (line == text) {
            return true;
        }
    }
    return false;
}

// Derives the ids from the connection, so records can be told apart in logs and arguments:
// connection 7 has call id 70 and network call id "NW7". Connection 0, the default, leaves no
// record in the call list.
CCtiMessage Event(std::int32_t type, std::int32_t connId = 0) {
    CCtiMessage message;
    CCtiEvent& event = message.m_event;
    event.m_nType = type;
    event.m_nConnId = connId;
    event.m_tTimestamp = kEventTime;
    event.m_nCallId = connId * 10;
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_strDN = "201";
    event.m_strOtherDN = "300";
    event.m_strCallerId = "300";
    event.m_strCalledId = "201";
    event.m_strDigits = "123";
    event.m_strAgentId = "55";
    event.m_strUserData = "ud";
    event.m_strNWCallId = "NW" + std::to_string(connId);
    return message;
}

// For events whose content travels in the user data, such as a device list or private data. They
// belong to no call, so the connection stays 0.
CCtiMessage Text(std::int32_t type, const std::string& userData) {
    CCtiMessage message = Event(type);
    message.m_event.m_strUserData = userData;
    return message;
}

class RecordingCommandQueue : public ICommandQueueTimer {
  public:
    // Writes into the same journal as the pop fakes, which lets a test check a queue stop against
    // the pops around it. The journal is held by reference and has to outlive this object.
    explicit RecordingCommandQueue(test::CallJournal& journal) : m_journal(journal) {}
    void StartCommandQueue() override { m_journal.push_back({"StartCommandQueue", {}}); }
    void StopCommandQueue() override { m_journal.push_back({"StopCommandQueue", {}}); }

  private:
    test::CallJournal& m_journal;
};

class EventHandlerTest : public ::testing::Test {
  protected:
    EventHandlerTest() {
        // The zone has to be set before tzset reads it; from then on local time texts come out in
        // UTC.
        env.Set("TZ", "UTC");
        tzset();
        // Connected and with 201 chosen, but not registered: a test that needs a registration sets
        // it itself.
        line.SetConnected(true);
        line.SetThisDN("201");
    }
    ~EventHandlerTest() override { tzset(); }

    void Handle(const CCtiMessage& message) { handler.HandleEvents(message); }

    // Registered on 201 with its row ticked, one call (connection 7) in progress; the log and
    // the recordings start empty.
    void StartRegisteredWithCall() {
        // 201 lands in row 1 with a neighbour on either side, so a tick changed in the wrong row
        // shows.
        for (const char* device : {"200", "201", "202"}) {
            window.AddDevice(device);
        }
        window.SetDeviceChecked(1, true);
        window.SetDeviceStatus(1, "OK");
        line.SetRegistered(true);
        line.SetRegisteredDN("201");
        // Goes through the handler, which creates the record for connection 7 with call id 70.
        // What this writes to the log and the journal is cleared right after.
        Handle(Event(EventAlerting, 7));
        ClearRecordings();
    }

    // Leaves the boxes, the tray icon, the softphone's messages and the configuration's calls
    // alone. A test that runs several cases has to reset the boxes itself, and can count the
    // configuration's calls over the whole run.
    void ClearRecordings() {
        DeleteLogFile();
        journal.clear();
        remedy.ClearCalls();
        web.ClearCalls();
        popWindow.ClearCalls();
        link.ClearRequests();
    }

    // Reduces the journal to names, for tests that care about order and not about arguments.
    std::vector<std::string> JournalNames() const {
        std::vector<std::string> names;
        for (const RecordedCall& call : journal) {
            names.push_back(call.m_strName);
        }
        return names;
    }

    test::TempEnvironment env;
    test::FakeCtiLink link;
    // A fixed clock instead of the real one gives each ended call a known end time.
    CCallList calls{[] { return kClock; }};
    CLineState line;
    test::FakeMessageBoxes boxes;
    test::FakeMainWindow window;
    test::FakeTrayIcon trayIcon;
    CTrayState tray{trayIcon};
    test::CallJournal journal;
    RecordingCommandQueue queue{journal};
    test::FakePopConfiguration config;
    test::FakeRemedyPop remedy{&journal};
    test::FakeWebPop web{&journal};
    test::FakePopWindow popWindow{&journal};
    test::FakeSoftphoneEvents softphone{&journal};
    // Declared last because it works on the members above, which have to exist before it and
    // outlast it.
    CEventHandler handler{CEventHandlerPorts{link, calls, line, boxes, window, tray, queue, config,
                                             remedy, web, popWindow, softphone}};
};

// Pop on alerting, the open softphone, full logging and the registration are switched on first, so
// each message would leave a trace if it were handled. The line stays registered even though a
// server loss normally unregisters it.
TEST_F(EventHandlerTest, ExitingIgnoresEveryMessage) {
    CPopGates gates;
    gates.m_bPopOnAlerting = true;
    config.SetGates(gates);
    softphone.SetOpen(true);
    line.SetFullLogging(true);
    line.SetRegistered(true);
    line.SetExiting();

    Handle(Event(EventAlerting, 5));
    Handle(Event(EventServerDisconnected));
    Handle(Text(EventDeviceList, "201;"));
    const CCtiMessage connected = Event(EventConnected, 5);
    // The link's way in goes through the same check as a direct call.
    handler.ConnectCallback()(connected);

    EXPECT_EQ(calls.CountCalls(), 0u);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(link.Requests().empty());
    EXPECT_EQ(window.DeviceCount(), 0);
    EXPECT_TRUE(line.IsRegistered());
    EXPECT_TRUE(LogTexts().empty());
}

TEST_F(EventHandlerTest, ConnectCallbackHandsEachMessageToTheHandling) {
    // The link delivers through the callback Connect registered.
    ASSERT_EQ(link.Connect("127.0.0.1", "6090", handler.ConnectCallback(), 20000), 0);
    link.Deliver(CCtiMessage{MessageConnect, {}});
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Client connected to Kova Server"});
}

// Steps 2 to 5 run for every message, whatever its kind or type.
TEST_F(EventHandlerTest, CommonStepsForEveryMessage) {
    // An alerting event that would create call 4 but for its kind. The common steps still run for
    // it, while the missing record at the end shows that the kind is looked at before the call
    // list changes.
    CCtiMessage unknownKind = Event(EventAlerting, 4);
    unknownKind.m_nKind = 5;
    const CCtiMessage messages[] = {CCtiMessage{MessageConnect, {}}, Event(EventHeld, 3),
                                    Event(99, 0), unknownKind};
    for (const bool open : {false, true}) {
        for (const bool full : {false, true}) {
            for (const CCtiMessage& message : messages) {
                SCOPED_TRACE(MessageText(message) + (open ? " open" : "") + (full ? " full" : ""));
                ClearRecordings();
                softphone.SetOpen(open);
                line.SetFullLogging(full);
                Handle(message);

                ASSERT_FALSE(journal.empty());
                EXPECT_EQ(journal.front().m_strName, "ResetForNextEvent");
                // The journal is compared as a whole, so besides the order this shows that no pop
                // happened: no gate is set. The softphone gets the message just while it is open.
                const std::vector<std::string> expected =
                    open ? std::vector<std::string>{"ResetForNextEvent", "AddEvent"}
                         : std::vector<std::string>{"ResetForNextEvent"};
                EXPECT_EQ(JournalNames(), expected);
                if (open) {
                    EXPECT_EQ(softphone.Messages().back().m_event, message.m_event);
                }
                // The message's own text needs full logging; the connected line below is written
                // in either mode.
                EXPECT_EQ(Logged(MessageText(message)), full);
                EXPECT_EQ(Logged("Client connected to Kova Server"),
                          message.m_nKind == MessageConnect);
            }
        }
    }
    // Only the event kind updates the call list.
    EXPECT_TRUE(calls.FindCall(3).has_value());
    EXPECT_FALSE(calls.FindCall(4).has_value());
}

// One row of the table: the message, then what must be found after it on a line that was
// registered and had call 7.
struct RowCase {
    const char* m_szName;
    CCtiMessage m_message;
    ClientType m_clientType;
    std::vector<std::string> m_log;  // every line, in order
    std::vector<RecordedRequest> m_requests;
    std::vector<std::string> m_boxTexts;
    bool m_bCallRemains;
    bool m_bRegistered;
};

const std::string kLinkDown =
    "Kova CTI Link down.  No further telephony functionality will be available until the CTI "
    "link can be resumed";
const std::string kServerLost =
    "Kova Server is no longer available.  No further telephony functionality will be available "
    "until the link can be resumed";
// What expiring writes when call 7 is the one call in progress: a heading, then two lines for the
// record. With another call in the list these tests would see more lines.
const std::vector<std::string> kExpire = {"Expiring all calls", "Deleting call with connid: 7",
                                          "call dtor, callid: 70, connid: 7"};
// Written by SetUnregisteredState, in this order. Rows that contain it prove that the line was
// unregistered by that method.
const std::vector<std::string> kUnregister = {
    "CMainDlg::SetUnregisteredState ThinEventstage set to StageEventNotStarted",
    "Client unregistered"};

// Joins the groups in the order given, which matters because the log is compared line by line.
std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The rows of the event table other than the call events, on a registered line with a call.
TEST_F(EventHandlerTest, EventTableRows) {
    // A device list is followed by two requests: the settings entry for the client type, Entries1
    // for thick and Entries2 for thin, and then the agent login setting.
    const RecordedRequest entries1{RequestGetPrivateData, {"CustomSettings", "Entries1", "2000"}};
    const RecordedRequest entries2{RequestGetPrivateData, {"CustomSettings", "Entries2", "2000"}};
    const RecordedRequest agentLogin{RequestGetPrivateData, {"general", "AgentLogin", "2000"}};
    // The rows differ in order as well as in content. Link down unregisters, expires the calls and
    // then logs its own line; server lost logs its line first. Link up and the unregistered event
    // expire the calls but leave the line registered. The private data row logs its line break as
    // two spaces, "ars,  Form", so one message stays one line.
    const RowCase cases[] = {
        {"error", Event(EventError), ClientThick, {}, {}, {}, true, true},
        {"link up",
         Event(EventCTILinkConnected),
         ClientThick,
         Concat({kExpire, {"Kova CTI Link up"}}),
         {},
         {},
         false,
         true},
        {"link down",
         Event(EventCTILinkDisconnected),
         ClientThick,
         Concat({kUnregister, kExpire, {"Kova CTI Link down"}}),
         {},
         {kLinkDown},
         false,
         false},
        {"registered",
         Event(EventRegistered),
         ClientThick,
         {"EventRegistered: 201"},
         {},
         {},
         true,
         true},
        {"unregistered",
         Event(EventUnregistered),
         ClientThick,
         Concat({{"EventUnregistered: 201"}, kExpire}),
         {},
         {},
         false,
         true},
        {"held", Event(EventHeld, 7), ClientThick, {}, {}, {}, true, true},
        {"agent ready", Event(EventAgentReady), ClientThick, {}, {}, {}, true, true},
        {"type without a name", Event(44), ClientThick, {}, {}, {}, true, true},
        {"negative type", Event(-3), ClientThick, {}, {}, {}, true, true},
        {"server connected",
         Event(EventServerConnected),
         ClientThick,
         {"Kova Server Connected"},
         {{RequestListDevices, {"2000"}}},
         {},
         true,
         true},
        {"server lost",
         Event(EventServerDisconnected),
         ClientThick,
         Concat({{"Kova Server Disconnected"}, kUnregister, kExpire}),
         {},
         {kServerLost},
         false,
         false},
        {"private data",
         Text(EventPrivateData, "Entries1RemedyServer=ars,\r\nForm=HPD,"),
         ClientThick,
         {"Entries1RemedyServer=ars,  Form=HPD,", "EventPrivateData received"},
         {},
         {},
         true,
         true},
        {"device list thick",
         Text(EventDeviceList, "300;"),
         ClientThick,
         {"Device list received", "END OF Settings"},
         {entries1, agentLogin},
         {},
         true,
         true},
        {"device list thin",
         Text(EventDeviceList, ""),
         ClientThin,
         {"Device list received", "END OF Settings"},
         {entries2, agentLogin},
         {},
         true,
         true},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        // Drops the call left by the row before, so that StartRegisteredWithCall creates call 7
        // anew. The log lines of this expiry vanish with that method's clearing.
        calls.ExpireAllCalls();
        window.ClearDevices();
        // Assigned into the same object, because the handler keeps working on the fake it was
        // built with.
        boxes = test::FakeMessageBoxes();
        config.SetClientType(c.m_clientType);
        StartRegisteredWithCall();

        Handle(c.m_message);

        EXPECT_EQ(LogTexts(), c.m_log);
        EXPECT_EQ(link.Requests(), c.m_requests);
        EXPECT_EQ(boxes.Texts(), c.m_boxTexts);
        for (const test::RecordedBox& box : boxes.Boxes()) {
            EXPECT_EQ(box.m_strCaption, "Server Error");
            EXPECT_EQ(box.m_icon, BoxIcon::Warning);
            EXPECT_EQ(box.m_buttons, BoxButtons::Ok);
        }
        EXPECT_EQ(calls.FindCall(7).has_value(), c.m_bCallRemains);
        // Every expiry forgets the saved entry: no call is in progress then.
        EXPECT_EQ(remedy.CallsOf("ForgetEntryId").size(), c.m_bCallRemains ? 0u : 1u);
        EXPECT_EQ(line.IsRegistered(), c.m_bRegistered);
        EXPECT_EQ(line.GetThisDN(), "201");
    }
    // The configuration gets the text as it came, with its line break; the two spaces are for the
    // log alone. One entry for the whole table also shows that no other row passed anything on.
    const std::vector<RecordedCall> parsed = {
        {"OnPrivateData", {"Entries1RemedyServer=ars,\r\nForm=HPD,"}}};
    EXPECT_EQ(config.CallsOf("OnPrivateData"), parsed);
}

TEST_F(EventHandlerTest, ServerLostWhileRegisteredShowsTheBoxUnregisteredAndQueueStopped) {
    StartRegisteredWithCall();
    Handle(Event(EventServerDisconnected));

    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0],
              (test::RecordedBox{"Server Error", kServerLost, BoxIcon::Warning, BoxButtons::Ok}));
    EXPECT_EQ(trayIcon.ShownIcon(), IconUnregistered);
    EXPECT_EQ(trayIcon.ShownTip(), "Register Extension");
    // Entry 0 is ResetForNextEvent, so stopping the queue is the first thing this event itself
    // leaves in the journal.
    EXPECT_EQ(JournalNames()[1], "StopCommandQueue");
    // Losing the server ends the registration but does not touch the connected flag.
    EXPECT_TRUE(line.IsConnected());
}

// Each step of SetUnregisteredState sees the steps before it done and the later ones not.
TEST_F(EventHandlerTest, SetUnregisteredStateInItsOrder) {
    StartRegisteredWithCall();
    // A second ticked row that does not belong to the extension, to show that one row is changed
    // and not the list.
    window.SetDeviceChecked(2, true);
    window.SetDeviceStatus(2, "OK");
    bool stopSawRegistered = false;
    std::string stopSawTip = "unset";
    // Takes the queue's place so that a test can look at the state in the middle of the method, at
    // the moment of the stop. m_onStop has to be set before the method runs.
    struct Probe : ICommandQueueTimer {
        std::function<void()> m_onStop;
        void StartCommandQueue() override {}
        void StopCommandQueue() override { m_onStop(); }
    } probe;
    probe.m_onStop = [&] {
        stopSawRegistered = line.IsRegistered();
        stopSawTip = trayIcon.ShownTip();
    };
    // A second handler on the same fakes, differing just in the queue, since the fixture's handler
    // is tied to the recording one.
    CEventHandler probed{CEventHandlerPorts{link, calls, line, boxes, window, tray, probe, config,
                                            remedy, web, popWindow, softphone}};
    bool resetSawUnticked = false;
    // Looks at the state from the web pop's reset: by then the line is unregistered, the tray tip
    // changed and row 1 unticked, while the log is still empty. The lines therefore come last.
    web.SetHook("ResetForUnregistered", [&] {
        resetSawUnticked = !line.IsRegistered() && trayIcon.ShownTip() == "Register Extension" &&
                           !window.IsDeviceChecked(1) && LogTexts().empty();
    });

    probed.SetUnregisteredState();

    // The queue is stopped while the line still counts as registered and the tray has no tip yet.
    EXPECT_TRUE(stopSawRegistered);
    EXPECT_EQ(stopSawTip, "");
    EXPECT_TRUE(resetSawUnticked);
    EXPECT_EQ(LogTexts(), kUnregister);
    EXPECT_FALSE(line.IsRegistered());
    EXPECT_EQ(line.GetThisDN(), "201");
    EXPECT_EQ(trayIcon.Changes().back(),
              (test::FakeTrayIcon::Change{true, IconUnregistered, "Register Extension"}));
    EXPECT_EQ(window.DeviceStatus(1), "");
    // Other rows keep their state.
    EXPECT_TRUE(window.IsDeviceChecked(2));
    EXPECT_EQ(window.DeviceStatus(2), "OK");
    // Expiring calls is a separate step of the link down and server lost events, not part of this
    // method.
    EXPECT_TRUE(calls.FindCall(7).has_value());
}

TEST_F(EventHandlerTest, UnregisteredStateUnticksTheRegisteredRowAndNoRowWithoutExtension) {
    StartRegisteredWithCall();
    window.SetDeviceChecked(0, true);
    // Row 0 is now the registered extension and row 1 the chosen one. Both end up unticked.
    line.SetRegisteredDN("200");  // Apply chose 201 after 200 was registered
    handler.SetUnregisteredState();
    EXPECT_FALSE(window.IsDeviceChecked(0));
    EXPECT_FALSE(window.IsDeviceChecked(1));
    EXPECT_EQ(window.DeviceStatus(1), "");

    window.SetDeviceChecked(1, true);
    window.SetDeviceStatus(1, "OK");
    // With both names empty no row matches, so the tick set again just above has to survive.
    line.SetThisDN("");
    line.SetRegisteredDN("");
    handler.SetUnregisteredState();
    EXPECT_TRUE(window.IsDeviceChecked(1));
    EXPECT_EQ(window.DeviceStatus(1), "OK");
}

TEST_F(EventHandlerTest, DeviceListRule) {
    struct DeviceCase {
        std::string m_strText;
        std::vector<std::string> m_rows;
    };
    // A semicolon ends an entry, so "201;202" gives one row: the text after the last semicolon is
    // dropped. An empty entry in the middle is kept as an empty row. A semicolon as the very first
    // character ends nothing, which makes ";201;" the single row ";201" and ";" no row. Blanks,
    // commas and line breaks stay in the text.
    const DeviceCase cases[] = {
        {"201;202;203;", {"201", "202", "203"}},
        {"201;202", {"201"}},
        {"", {}},
        {"201", {}},
        {";", {}},
        {"201;;202;", {"201", "", "202"}},
        {";201;", {";201"}},
        {"a b;c\r\n;d,e;", {"a b", "c\r\n", "d,e"}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.m_strText);
        window.ClearDevices();
        Handle(Text(EventDeviceList, c.m_strText));
        std::vector<std::string> rows;
        for (int row = 0; row < window.DeviceCount(); ++row) {
            rows.push_back(window.DeviceText(row));
            EXPECT_FALSE(window.IsDeviceChecked(row));
        }
        EXPECT_EQ(rows, c.m_rows);
    }

    // The list is not cleared first; thousands of devices are all listed.
    window.ClearDevices();
    window.AddDevice("old");
    std::string many;
    // Entries run from "1000" to "5999". With "old" still in row 0, that makes 5001 rows, the last
    // one numbered 5000.
    for (int n = 0; n < 5000; ++n) {
        many += std::to_string(1000 + n) + ";";
    }
    Handle(Text(EventDeviceList, many));
    ASSERT_EQ(window.DeviceCount(), 5001);
    EXPECT_EQ(window.DeviceText(0), "old");
    EXPECT_EQ(window.DeviceText(1), "1000");
    EXPECT_EQ(window.DeviceText(5000), "5999");
}

// Opens the seven event and call type gates. The minipop on alerting and the call info field keep
// their defaults, so no ended call's line is posted until a test names a field.
CPopGates AllGates() {
    CPopGates gates;
    gates.m_bPopOnAlerting = gates.m_bPopOnAnswer = gates.m_bPopOnDrop = true;
    gates.m_bPopOnDivert = gates.m_bPopOnInitiate = true;
    gates.m_bPopInternal = gates.m_bPopOutbound = true;
    return gates;
}

// The arguments after the state. The thin list below is the same without "2" and "NW7", so a
// value's place differs between the two targets from the "2" on.
const Args kRemedyArgs = {"201", "70", "300", "201", kEventTimeText, "ud", "55", "2", "123", "NW7"};
const Args kThinArgs = {"201", "70", "300", "201", kEventTimeText, "ud", "55", "123"};

// The targets take the state first, which moves the other arguments up by one: the call id is at
// index 2 and the time at index 5.
Args WithState(int state, const Args& rest) {
    Args args{std::to_string(state)};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// What a call event writes into the pop window: every value but the digits (alerting and
// connected only) and the network call id (alerting only), which keep an earlier event's.
std::vector<RecordedCall> PopWindowCalls(int minipopState, bool digits, bool nwCallId) {
    // Marks a value the event did not write. Expecting it, rather than an empty text, tells an
    // untouched field from one that was cleared.
    const std::string absent = test::FakePopWindow::kAbsent;
    return {{"SetCall",
             {std::to_string(minipopState), "201", "70", "300", "201", kEventTimeText, "ud", "55",
              "2", digits ? "123" : absent, nwCallId ? "NW7" : absent}},
            {"SetText", {"300"}},
            {"Show", {}}};
}

// A case fixes the client type, the pop type and whether another call is in progress, since these
// together choose the target of the pop.
struct PopCase {
    const char* m_szName;
    std::int32_t m_nType;
    ClientType m_clientType;
    PopType m_popType;
    bool m_bSecondCall;                   // connection 6 is in progress too
    std::vector<RecordedCall> m_journal;  // what follows ResetForNextEvent
};

// The call pop of each event into each target, with the arguments in the targets' order.
TEST_F(EventHandlerTest, CallEventsPopIntoTheirTarget) {
    const RecordedCall staging{"SetThinClientStaging", {}};
    const RecordedCall hide{"Hide", {}};
    // Takes the prefix by value because it extends it; the caller's steps stay unchanged.
    const auto withPrefix = [](std::vector<RecordedCall> prefix,
                               const std::vector<RecordedCall>& rest) {
        prefix.insert(prefix.end(), rest.begin(), rest.end());
        return prefix;
    };
    // The second call can change the target. An initiated call with a thin client and FullPop pops
    // nothing on its own, yet goes to the pop window when connection 6 is in progress; a diverted
    // call with a thick client and FullPop goes there too. The window gets state 2 for initiated,
    // cleared and diverted alike, while PostToRemedy gets 4, 2 and 3.
    const PopCase cases[] = {
        {"alert remedy",
         EventAlerting,
         ClientThick,
         FullPop,
         false,
         {staging, {"PostToRemedy", WithState(0, kRemedyArgs)}}},
        {"alert web",
         EventAlerting,
         ClientThin,
         FullPop,
         false,
         {staging, {"PostToRemedyThin", WithState(0, kThinArgs)}}},
        {"alert window", EventAlerting, ClientThick, Minipop, false,
         withPrefix({staging}, PopWindowCalls(0, true, true))},
        {"answer remedy",
         EventConnected,
         ClientThick,
         FullPop,
         false,
         {staging, {"PostToRemedy", WithState(1, kRemedyArgs)}}},
        {"answer web",
         EventConnected,
         ClientThin,
         FullPop,
         false,
         {staging, {"PostToRemedyThin", WithState(1, kThinArgs)}}},
        {"answer window", EventConnected, ClientThin, Minipop, false,
         withPrefix({staging}, PopWindowCalls(1, true, false))},
        {"initiated remedy",
         EventInitiated,
         ClientThick,
         FullPop,
         false,
         {{"PostToRemedy", WithState(4, kRemedyArgs)}}},
        {"initiated web pops nothing", EventInitiated, ClientThin, FullPop, false, {}},
        {"initiated window", EventInitiated, ClientThin, FullPop, true,
         PopWindowCalls(2, false, false)},
        {"cleared window", EventCleared, ClientThick, Minipop, false,
         withPrefix({hide}, PopWindowCalls(2, false, false))},
        {"diverted window", EventDiverted, ClientThick, FullPop, true,
         withPrefix({hide}, PopWindowCalls(2, false, false))},
    };
    for (const PopCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        calls.ExpireAllCalls();
        config.SetGates(AllGates());
        config.SetClientType(c.m_clientType);
        config.SetPopType(c.m_popType);
        if (c.m_bSecondCall) {
            // Put into the list directly instead of through the handler, so that this call makes
            // no pop of its own.
            calls.UpdateFromEvent(Event(EventAlerting, 6));
        }
        ClearRecordings();
        // The cleared and diverted cases have no record for connection 7, so nothing follows the
        // pop in the journal: the call end needs a record.
        Handle(Event(c.m_nType, 7));
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(std::vector<RecordedCall>(journal.begin() + 1, journal.end()), c.m_journal);
    }

    // Cleared and diverted hide the window first and pop before the call end.
    config.SetClientType(ClientThick);
    config.SetPopType(FullPop);
    for (const auto& [type, state] : {std::pair{EventCleared, 2}, std::pair{EventDiverted, 3}}) {
        SCOPED_TRACE(type);
        calls.ExpireAllCalls();
        // Here the call has a record, so its end does follow the pop. The comparison takes entries
        // 1 and 2 of the journal and leaves the later ones aside.
        calls.UpdateFromEvent(Event(EventAlerting, 7));
        ClearRecordings();
        Handle(Event(type, 7));
        const std::vector<std::string> all = JournalNames();
        ASSERT_GE(all.size(), 3u);
        const std::vector<std::string> names(all.begin() + 1, all.begin() + 3);
        EXPECT_EQ(names, (std::vector<std::string>{"Hide", "PostToRemedy"}));
        EXPECT_EQ(remedy.CallsOf("PostToRemedy").at(0).m_args, WithState(state, kRemedyArgs));
    }
}

// The values handed to the pops: signed call ids, unsigned time stamps, no time for 0.
TEST_F(EventHandlerTest, CallIdAndTimeTexts) {
    config.SetGates(AllGates());
    struct TimeCase {
        std::int32_t m_nCallId;
        std::int32_t m_tTimestamp;
        std::string m_strCallId;
        std::string m_strTime;
    };
    // Time stamps count as unsigned 32-bit seconds: 0x80000000 is 2147483648 and falls in 2038,
    // and -1 is 4294967295, in 2106. Read as signed, both would lie before 1970. The call id keeps
    // its sign, so -5 stays "-5".
    const TimeCase cases[] = {
        {-5, kEventTime, "-5", kEventTimeText},
        {2147483647, static_cast<std::int32_t>(0x80000000u), "2147483647", "19/01/2038 03:14:08"},
        {0, -1, "0", "07/02/2106 06:28:15"},
        {1, 0, "1", ""},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.m_strCallId);
        remedy.ClearCalls();
        CCtiMessage message = Event(EventAlerting, 0);  // no record, still popped
        message.m_event.m_nCallId = c.m_nCallId;
        message.m_event.m_tTimestamp = c.m_tTimestamp;
        Handle(message);
        const auto posts = remedy.CallsOf("PostToRemedy");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].m_args[2], c.m_strCallId);
        EXPECT_EQ(posts[0].m_args[5], c.m_strTime);
    }
    EXPECT_EQ(calls.CountCalls(), 0u);
}

TEST_F(EventHandlerTest, GateLinesOnlyUnderFullLogging) {
    struct LineCase {
        std::int32_t m_nType;
        bool m_bConfigured;
        std::string m_strLine;
    };
    // The gate of the event is looked at before the one for internal calls: an internal call with
    // pop on alerting switched off gives the first reason, and the second once that gate is open.
    const LineCase cases[] = {
        {EventAlerting, false, "EventAlerting but pop on alerting not configured"},
        {EventConnected, false, "EventConnected but pop on answer not configured"},
        {EventAlerting, true,
         "EventAlerting, internal call but screenpop on internal calls not configured"},
        {EventConnected, true,
         "EventConnected, internal call but screenpop on internal calls not configured"},
    };
    for (const LineCase& c : cases) {
        for (const bool full : {false, true}) {
            SCOPED_TRACE(c.m_strLine + (full ? " full" : ""));
            CPopGates gates;
            gates.m_bPopOnAlerting = gates.m_bPopOnAnswer = c.m_bConfigured;
            config.SetGates(gates);
            line.SetFullLogging(full);
            ClearRecordings();
            // Connection 0 keeps the call list out of it. The internal type stops the pop in the
            // cases where the event's own gate is open.
            CCtiMessage message = Event(c.m_nType, 0);
            message.m_event.m_nCallType = CallTypeInternal;
            Handle(message);
            EXPECT_EQ(Logged(c.m_strLine), full);
            // Logging changes just what is written; the pop is withheld in both modes.
            EXPECT_TRUE(remedy.CallsOf("PostToRemedy").empty());
        }
    }
}

// "DN,OtherDN,CallerId,CalledId,CallId,ConnId,NWCallId,Role,AgentId,UserData,Start,Answer,End,"
const std::string kCallInfo7 =
    "201,300,300,201,70,7,NW7,RoleDestination,55,ud," + kEventTimeText + ",," + kClockText + ",";

TEST_F(EventHandlerTest, CallEndWithAndWithoutRecord) {
    struct EndCase {
        const char* m_szName;
        std::int32_t m_nType;
        bool m_bKnown;
        bool m_bInfoField;
        std::vector<RecordedCall> m_remedy;  // no pop is configured
        bool m_bLineLogged;
    };
    const RecordedCall post{"PostCallInfoThick", {kCallInfo7}};
    const RecordedCall forget{"ForgetEntryId", {}};
    // Cleared and diverted end a call differently. Cleared forgets the saved entry, with or
    // without a call info field, and logs no line. Diverted logs the line even when there is no
    // field to post it to, and keeps the entry. Without a record neither the post nor the
    // forgetting happens.
    const EndCase cases[] = {
        {"cleared with field", EventCleared, true, true, {post, forget}, false},
        {"cleared without field", EventCleared, true, false, {forget}, false},
        {"diverted with field", EventDiverted, true, true, {post}, true},
        {"diverted without field", EventDiverted, true, false, {}, true},
        {"cleared unknown call", EventCleared, false, true, {}, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        calls.ExpireAllCalls();
        CPopGates gates;
        gates.m_strCallInfoField = c.m_bInfoField ? "536870913" : "";
        config.SetGates(gates);
        if (c.m_bKnown) {
            calls.UpdateFromEvent(Event(EventAlerting, 7));
        }
        // A call that is not ended here; it has to outlast the end of call 7.
        calls.UpdateFromEvent(Event(EventAlerting, 8));
        ClearRecordings();
        Handle(Event(c.m_nType, 7));
        EXPECT_EQ(remedy.Calls(), c.m_remedy);
        EXPECT_FALSE(calls.FindCall(7).has_value());
        EXPECT_TRUE(calls.FindCall(8).has_value());
        EXPECT_EQ(Logged(kCallInfo7), c.m_bLineLogged);
        EXPECT_EQ(Logged("Deleting call with connid: 7"), c.m_bKnown);
    }
}

// Support staff read the ended call's line before the record's deletion, and the post, which
// may run other messages, comes after both.
TEST_F(EventHandlerTest, CallEndLogsTheLineAndTheDeletionBeforeThePost) {
    const std::vector<std::string> deletion = {"Deleting call with connid: 7",
                                               "call dtor, callid: 70, connid: 7"};
    std::vector<std::string> diverted = {kCallInfo7};
    diverted.insert(diverted.end(), deletion.begin(), deletion.end());
    const struct {
        std::int32_t m_nType;
        std::vector<std::string> m_log;  // the log's last lines when the line is posted
    } cases[] = {{EventCleared, deletion}, {EventDiverted, diverted}};
    CPopGates gates;
    gates.m_strCallInfoField = "536870913";
    config.SetGates(gates);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_nType);
        calls.UpdateFromEvent(Event(EventAlerting, 7));
        ClearRecordings();
        // Lives for one pass, so the hook that fills it is set anew in each pass before an event
        // is handled.
        std::vector<std::string> atPost;
        // Copies the log at the moment of the post, which shows what had been written by then.
        remedy.SetHook("PostCallInfoThick", [&] { atPost = LogTexts(); });
        Handle(Event(c.m_nType, 7));
        ASSERT_EQ(remedy.CallsOf("PostCallInfoThick").size(), 1u);
        ASSERT_GE(atPost.size(), c.m_log.size());
        // Compares the tail, since other lines may stand ahead of those of the call end.
        EXPECT_EQ(std::vector<std::string>(
                      atPost.end() - static_cast<std::ptrdiff_t>(c.m_log.size()), atPost.end()),
                  c.m_log);
        EXPECT_EQ(LogTexts(), atPost) << "nothing is written after the post";
    }
}

// Each of the two line break characters becomes a blank, so "a\r\nb" is logged as "a  b" and the
// record stays on one line.
TEST_F(EventHandlerTest, DivertedLineWithLineBreaksIsLoggedAsOneLine) {
    CCtiMessage alerting = Event(EventAlerting, 7);
    alerting.m_event.m_strUserData = "a\r\nb";
    calls.UpdateFromEvent(alerting);
    Handle(Event(EventDiverted, 7));
    EXPECT_TRUE(Logged("201,300,300,201,70,7,NW7,RoleDestination,55,a  b," + kEventTimeText + ",," +
                       kClockText + ","));
}

// A box lets messages through: the nested handler works on the list as it is, and the outer
// handler uses nothing afterwards.
TEST_F(EventHandlerTest, MessagesHandledWhileTheLinkDownBoxIsOpen) {
    StartRegisteredWithCall();
    CPopGates gates = AllGates();
    gates.m_strCallInfoField = "536870913";
    config.SetGates(gates);
    // By the time the box opens, the calls are expired and the line is unregistered. The nested
    // end of call 7 therefore finds no record and posts no line, although its pop still runs. Call
    // 8 is then created and expired again by the nested server loss.
    boxes.Script(AnswerOk, [&] {
        Handle(Event(EventCleared, 7));
        Handle(Event(EventAlerting, 8));
        Handle(Event(EventServerDisconnected));  // a second box inside the first
    });
    Handle(Event(EventCTILinkDisconnected));

    // The outer box is recorded first because it is already open when the nested one comes.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kLinkDown, kServerLost}));
    EXPECT_TRUE(remedy.CallsOf("PostCallInfoThick").empty());
    EXPECT_EQ(remedy.CallsOf("PostToRemedy").size(), 2u);  // cleared 7, alerting 8
    EXPECT_EQ(calls.CountCalls(), 0u);                     // the nested server loss expired call 8
    EXPECT_FALSE(line.IsRegistered());
}

// A pop that lets the same call's end through: the call ends once, and the outer handler keeps
// to its own copy of the message, however its sender reuses it meanwhile.
TEST_F(EventHandlerTest, CallEndHandledWhileItsPopIsOpen) {
    CPopGates gates = AllGates();
    gates.m_strCallInfoField = "536870913";
    config.SetGates(gates);
    calls.UpdateFromEvent(Event(EventAlerting, 7));

    CCtiMessage outer = Event(EventCleared, 7);
    bool nested = false;
    remedy.SetHook("PostToRemedy", [&] {
        // Set before the nested messages, because their own pops run this hook again and would
        // otherwise recurse without end.
        if (!nested) {
            nested = true;
            // If the outer handling still read this object after the pop, it would end call 8
            // instead of 7. Call 8 surviving below shows that it does not.
            outer = Event(EventCleared, 8);  // the sender reuses its message
            Handle(Event(EventCleared, 7));
            Handle(Event(EventAlerting, 8));
        }
    });
    Handle(outer);

    ASSERT_TRUE(nested);
    // One pop for the outer end, one for the nested end of the same call and one for call 8
    // alerting. The record decides about the line and the forgetting, so those come once, from the
    // nested end.
    EXPECT_EQ(remedy.CallsOf("PostToRemedy").size(), 3u);
    EXPECT_EQ(remedy.CallsOf("PostCallInfoThick"),
              (std::vector<RecordedCall>{{"PostCallInfoThick", {kCallInfo7}}}));
    EXPECT_EQ(remedy.CallsOf("ForgetEntryId").size(), 1u);
    EXPECT_FALSE(calls.FindCall(7).has_value());
    EXPECT_TRUE(calls.FindCall(8).has_value());
}

TEST_F(EventHandlerTest, CallEndHandledWhileItsCallInfoPostIsOpen) {
    CPopGates gates;
    gates.m_strCallInfoField = "536870913";
    config.SetGates(gates);
    calls.UpdateFromEvent(Event(EventAlerting, 7));
    bool nested = false;
    // The record is deleted before the line is posted. Both nested ends find nothing left to end,
    // and neither posts a second line.
    remedy.SetHook("PostCallInfoThick", [&] {
        if (!nested) {
            nested = true;
            Handle(Event(EventCleared, 7));
            Handle(Event(EventCleared, 7));
        }
    });
    Handle(Event(EventCleared, 7));

    ASSERT_TRUE(nested);
    EXPECT_EQ(remedy.CallsOf("PostCallInfoThick").size(), 1u);
    EXPECT_EQ(calls.CountCalls(), 0u);
}

// Any events in any order with any values: nothing breaks, and no call's end is posted more
// often than calls were created.
TEST_F(EventHandlerTest, ArbitraryEventsInAnyOrder) {
    // A fixed seed repeats the generator's numbers from run to run, so a failure comes back with
    // the same events on the same standard library.
    std::mt19937 random(20261218);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // Texts that serve as device lists, settings or caller ids alike, among them empty entries, a
    // line break and 300 separators in a row.
    const std::string texts[] = {"",
                                 "201;202;",
                                 "a;;b",
                                 ";",
                                 "x\r\ny",
                                 "Entries1loginfo=5,",
                                 std::string(300, ';'),
                                 "AgentLogin=1"};
    CPopGates gates = AllGates();
    gates.m_bAlertMinipop = true;
    gates.m_strCallInfoField = "536870913";
    softphone.SetOpen(true);
    // Lets an alerting event in while a box is open, so that nested handling is part of the mix.
    boxes.Script(AnswerOk, [&] { Handle(Event(EventAlerting, 3)); });
    for (int n = 0; n < 3000; ++n) {
        // True for the first event too, so the gates are in force from the start. With 3000 events
        // the settings are drawn 15 times.
        if (n % 200 == 0) {
            gates.m_bPopOutbound = pick(0, 1) == 1;
            gates.m_bPopInternal = pick(0, 1) == 1;
            config.SetGates(gates);
            config.SetClientType(static_cast<ClientType>(pick(0, 2)));
            config.SetPopType(static_cast<PopType>(pick(0, 1)));
            line.SetFullLogging(pick(0, 1) == 1);
        }
        // The types reach past both ends of the known ones, and seven connection numbers are few
        // enough for events to meet the same call again and again.
        CCtiMessage message = Event(pick(-1, 40), pick(0, 6));
        // About one message in ten is of the connect kind, which leaves the call list alone
        // whatever its event says.
        message.m_nKind = pick(0, 9) == 0 ? MessageConnect : MessageEvent;
        CCtiEvent& event = message.m_event;
        event.m_nPrevConnId = pick(0, 6);
        event.m_nRole = pick(-1, 5);
        event.m_nCallType = pick(-1, 6);
        // Any 32-bit pattern, negative values included.
        event.m_tTimestamp = static_cast<std::int32_t>(random());
        event.m_strUserData = texts[pick(0, 7)];
        event.m_strCallerId = texts[pick(0, 7)];
        Handle(message);
    }
    // Link up expires whatever the random events left, which gives the run a known end state.
    Handle(Event(EventCTILinkConnected));
    EXPECT_EQ(calls.CountCalls(), 0u);

    std::size_t created = 0;
    for (const std::string& text : LogTexts()) {
        // Searching backwards from position 0 can match just at the start of the line, so this is
        // a prefix test.
        created += text.rfind("Creating new call with connid: ", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(created, 0u);
    // An upper bound and not an equality: calls also leave the list by expiry, which posts no
    // line.
    EXPECT_LE(remedy.CallsOf("PostCallInfoThick").size(), created);
    // Comes from the expiry of the last event, which forgets the saved entry after the calls are
    // gone.
    EXPECT_EQ(remedy.Calls().back().m_strName, "ForgetEntryId");
}

}  // namespace
}  // namespace kova
