// The text form of messages: whole lines, each piece's rule, the name tables, and the
// dump into the diagnostic log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "link/wire_codec.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

CCtiMessage EventMessage(const CCtiEvent& event) {
    CCtiMessage message;
    message.m_nKind = MessageEvent;
    message.m_event = event;
    return message;
}

CCtiEvent Alerting() {
    CCtiEvent event;
    event.m_nRequestId = 65535;
    event.m_nType = EventAlerting;
    event.m_tTimestamp = 1700000000;
    event.m_nError = 0;
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_nCallId = 12;
    event.m_nConnId = -34;
    event.m_nCause = Pickup;
    event.m_strDN = "201";
    event.m_strOtherDN = "300";
    event.m_strCallerId = "5551234";
    event.m_strCalledId = "201";
    event.m_strDigits = "99";
    event.m_strAgentId = "ag";
    event.m_strUserData = "k=v";
    event.m_strNWCallId = "NW1";
    return event;
}

TEST(MessageTextTest, WritesAWholeEventLine) {
    EXPECT_EQ(MessageText(EventMessage(Alerting())),
              "Alerting Err: 0 CallTypeInbound Destination callid: 12 connid: -34 Pickup "
              "dn: 201 otherdn: 300 callerid: 5551234 calledid: 201 Udata: k=v agentid: ag "
              "requestid: 65535 digits: 99 ");

    CCtiEvent bare;
    bare.m_nType = 3;
    bare.m_nError = -2;
    bare.m_nCallType = 5;
    bare.m_nRole = -1;
    bare.m_nPrevConnId = 7;
    bare.m_nCause = 5;
    EXPECT_EQ(MessageText(EventMessage(bare)),
              "unknown event type 3Err: -2 callid: 0 connid: 0 prevconnid: 7 dn:  otherdn:  "
              "callerid:  calledid:  Udata:  agentid:  requestid: 0 digits:  ");
}

TEST(MessageTextTest, WritesEachPieceByItsRule) {
    struct Case {
        const char* label;
        void (*change)(CCtiEvent&);
        const char* piece;   // must appear in the line
        const char* absent;  // must not
    };
    const Case cases[] = {
        {"type 3 is unknown", [](CCtiEvent& e) { e.m_nType = 3; },
         "unknown event type 3Err: ", "Alerting"},
        {"type 255 is unknown", [](CCtiEvent& e) { e.m_nType = 255; },
         "unknown event type 255Err: ", "Alerting"},
        {"call type past 4 writes nothing", [](CCtiEvent& e) { e.m_nCallType = 5; },
         "Err: 0 Destination ", "CallType"},
        {"role past 3 writes nothing", [](CCtiEvent& e) { e.m_nRole = 4; },
         "CallTypeInbound callid: ", "Destination"},
        {"prevconnid when not 0", [](CCtiEvent& e) { e.m_nPrevConnId = -9; },
         "connid: -34 prevconnid: -9 Pickup ", nullptr},
        {"prevconnid left out when 0", [](CCtiEvent&) {}, "connid: -34 Pickup ", "prevconnid"},
        {"cause 5 writes nothing", [](CCtiEvent& e) { e.m_nCause = 5; },
         "connid: -34 dn: ", nullptr},
        {"cause 9 writes nothing", [](CCtiEvent& e) { e.m_nCause = 9; },
         "connid: -34 dn: ", nullptr},
        {"time stamp and network call id are not written", [](CCtiEvent&) {}, "digits: 99 ", "NW1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CCtiEvent event = Alerting();
        c.change(event);
        const std::string line = MessageText(EventMessage(event));
        EXPECT_NE(line.find(c.piece), std::string::npos) << line;
        if (c.absent) {
            EXPECT_EQ(line.find(c.absent), std::string::npos) << line;
        }
        EXPECT_EQ(line.find("1700000000"), std::string::npos) << line;
    }
}

TEST(MessageTextTest, NamesEventTypesCallTypesRolesAndCauses) {
    struct Case {
        int type, callType, role, cause;
        const char* start;
    };
    const Case cases[] = {
        {EventError, CallTypeUnknown, RoleUnknown, UnknownReason,
         "Error Err: 0 CallTypeUnknown RoleUnknown callid: 0 connid: 0 Unknown reason dn: "},
        {EventCTILinkConnected, CallTypeInternal, Origination, Transferred,
         "CTILinkConnected Err: 0 CallTypeInternal Origination callid: 0 connid: 0 Transferred "},
        {EventCTILinkDisconnected, CallTypeOutbound, ConferenceMember, Conferenced,
         "CTILinkDisconnected Err: 0 CallTypeOutbound ConferenceMember callid: 0 connid: 0 "
         "Conferenced "},
        {EventRegistered, CallTypeConsult, -1, Abandoned,
         "Registered Err: 0 CallTypeConsult callid: 0 connid: 0 Abandoned "},
        {EventUnregistered, -1, -1, NoAnswer, "Unregistered Err: 0 callid: 0 connid: 0 NoAnswer "},
        {EventConnected, -1, -1, Redirected, "Connected Err: 0 callid: 0 connid: 0 Redirected "},
        {EventInitiated, -1, -1, Forwarded, "Initiated Err: 0 callid: 0 connid: 0 Forwarded "},
        {EventCleared, -1, -1, -1, "Cleared Err: 0 callid: 0 connid: 0 dn: "},
        {EventHeld, -1, -1, -1, "Held Err: "},
        {EventRetrieved, -1, -1, -1, "Retrieved Err: "},
        {EventQueued, -1, -1, -1, "Queued Err: "},
        {EventOnHook, -1, -1, -1, "OnHook Err: "},
        {EventOffHook, -1, -1, -1, "OffHook Err: "},
        {EventDestinationBusy, -1, -1, -1, "DestinationBusy Err: "},
        {EventPartyChanged, -1, -1, -1, "PartyChanged Err: "},
        {EventAgentLogon, -1, -1, -1, "AgentLogon Err: "},
        {EventAgentLogoff, -1, -1, -1, "AgentLogoff Err: "},
        {EventAgentReady, -1, -1, -1, "AgentReady Err: "},
        {EventAgentNotReady, -1, -1, -1, "AgentNotReady Err: "},
        {EventServerConnected, -1, -1, -1, "ServerConnected Err: "},
        {EventServerDisconnected, -1, -1, -1, "ServerDisconnected Err: "},
        {EventPrivateData, -1, -1, -1, "PrivateData Err: "},
        {EventDeviceList, -1, -1, -1, "DeviceList Err: "},
        {EventDiverted, -1, -1, -1, "Diverted Err: "},
        {32, -1, -1, -1, "unknown event type 32Err: "},
    };
    for (const Case& c : cases) {
        CCtiEvent event;
        event.m_nType = c.type;
        event.m_nCallType = c.callType;
        event.m_nRole = c.role;
        event.m_nCause = c.cause;
        const std::string line = MessageText(EventMessage(event));
        EXPECT_EQ(line.substr(0, std::string(c.start).size()), c.start);
    }
}

TEST(MessageTextTest, WritesOtherKindsAsFixedLines) {
    CCtiMessage connect;
    connect.m_nKind = MessageConnect;
    connect.m_event = Alerting();  // not looked at
    EXPECT_EQ(MessageText(connect), "MessageConnect received");

    CCtiMessage other = EventMessage(Alerting());
    other.m_nKind = 5;
    EXPECT_EQ(MessageText(other), "Unknown message type received");
}

TEST(MessageTextTest, DumpWritesTheLineToTheLog) {
    test::TempEnvironment environment;
    CCtiMessage connect;
    connect.m_nKind = MessageConnect;
    DumpMessage(connect);
    DumpMessage(EventMessage(Alerting()));
    const std::string log = test::ReadFile(GetLogFilePath());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(log.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 2u) << log;
    // Each line is the log's time stamp, one space and the text.
    EXPECT_TRUE(lines[0].ends_with(" MessageConnect received")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" " + MessageText(EventMessage(Alerting())))) << lines[1];
}

}  // namespace
}  // namespace kova
