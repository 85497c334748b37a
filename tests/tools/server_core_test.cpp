// The server core: answers to every request, events only to the clients that registered the
// device, the configured texts, and the faults.
#include "server_core.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame_fields.h"
#include "server_codec.h"

namespace kova {
namespace {

// Drives the server core without sockets or waiting. A test encodes a request, hands it to the
// core as coming from client 1, 2 or 3, and reads what the core put in the outbox, sorted by
// receiving client. Time is an argument, so a delayed answer is released by calling RunDue with a
// later number. Some tests bypass requests and ring a device directly in the core's call model,
// then pass the events to Route. The last test covers the parser of the configuration text that
// the others rely on.
CServerConfig TestConfig() {
    CServerConfig config;
    std::string error;
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(
        ParseServerConfig("[devices]\n201 = A1\n202\n\n[CustomSettings]\n"
                          "Entries1 = RemedyServer=srv1,Form=Case Log,\n"
                          "[general]\nAgentLogin = 1\n",
                          config, error))
        << error;
    return config;
}

// Holds a core with three connected clients, none of them registered for a device. Registration is
// left to each test, since it decides who hears the events of a call.
class ServerCoreTest : public ::testing::Test {
  protected:
    ServerCoreTest() {
        for (int client : {1, 2, 3}) {
            m_core.AddClient(client);
        }
    }

    // Sends a request from a client; returns what each client received, in order.
    std::map<int, std::vector<test::CSeenFrame>> Send(int client, int type,
                                                      const std::vector<std::string>& params,
                                                      std::int64_t nowMs = 0) {
        COutbox out;
        // The id is raised before sending, so after Send returns, m_nId is the id of that request
        // and can be compared with the one in the answer.
        m_core.HandleFrame(client, EncodeRequestFrame(++m_nId, type, params), nowMs, out);
        return Seen(out);
    }

    // A client that received nothing has no entry, which is why tests look at count() or size() of
    // the map. Indexing with [] adds an empty entry, so such a check has to come before indexing
    // that client.
    static std::map<int, std::vector<test::CSeenFrame>> Seen(const COutbox& out) {
        std::map<int, std::vector<test::CSeenFrame>> seen;
        for (const COutFrame& frame : out.m_frames) {
            seen[frame.m_nClient].push_back(test::ReadFrame(frame.m_frame));
        }
        return seen;
    }

    // The clock is fixed at 77, the timestamp expected in events. It is separate from the nowMs
    // arguments, which time the delays.
    CServerCore m_core{TestConfig(), [] { return 77; }};
    std::uint16_t m_nId = 0;
};

TEST_F(ServerCoreTest, AnswersWithTheRequestsIdAndTypeThenItsEvent) {
    struct Case {
        int type;
        std::vector<std::string> params;
        int event;
        std::string text;
    };
    // Just the first "=" of a configured line parts key and value, so Entries1 keeps the ones in
    // its text, and blanks around it are gone in the answer. The device list leaves out the
    // agents. An unknown key still brings an event, with empty text.
    const std::vector<Case> cases = {
        {RequestListDevices, {}, EventDeviceList, "201;202;"},
        {RequestGetPrivateData,
         {"CustomSettings", "Entries1"},
         EventPrivateData,
         "Entries1=RemedyServer=srv1,Form=Case Log,"},
        {RequestGetPrivateData, {"general", "AgentLogin"}, EventPrivateData, "AgentLogin=1"},
        {RequestGetPrivateData, {"CustomSettings", "Entries2"}, EventPrivateData, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto seen = Send(2, c.type, c.params);
        ASSERT_EQ(seen.size(), 1u);  // client 2 alone
        // The answer comes first, then the event.
        ASSERT_EQ(seen[2].size(), 2u);
        EXPECT_EQ(seen[2][0].m_nClass, ClassResponse);
        EXPECT_EQ(seen[2][0].m_nId, m_nId);
        EXPECT_EQ(seen[2][0].m_nType, c.type);
        EXPECT_EQ(seen[2][0].m_nError, 0);
        EXPECT_EQ(seen[2][1].m_event.m_nType, c.event);
        EXPECT_EQ(seen[2][1].m_event.m_strUserData, c.text);
    }
    // Types the server has nothing to do for are answered all the same.
    for (const int type : {static_cast<int>(RequestSetDNDOn), 99}) {
        auto seen = Send(1, type, {"201"});
        ASSERT_EQ(seen[1].size(), 1u);
        EXPECT_EQ(seen[1][0].m_nType, type);
        EXPECT_EQ(seen[1][0].m_nError, 0);
    }
}

TEST_F(ServerCoreTest, CallEventsGoOnlyToTheClientsOfTheDevice) {
    auto seen = Send(1, RequestRegister, {"201"});
    ASSERT_EQ(seen[1].size(), 2u);
    EXPECT_EQ(seen[1][1].m_event.m_nType, EventRegistered);
    EXPECT_EQ(seen[1][1].m_event.m_strDN, "201");
    EXPECT_EQ(seen[1][1].m_event.m_strAgentId, "A1");
    Send(2, RequestRegister, {"202"});

    // Client 1 gets the answer and the event for 201; client 2 asked for nothing and gets the
    // event for 202 alone.
    seen = Send(1, RequestMakeCall, {"201", "202"});
    ASSERT_EQ(seen.count(3), 0u);
    ASSERT_EQ(seen[1].size(), 2u);
    EXPECT_EQ(seen[1][1].m_event.m_nType, EventInitiated);
    EXPECT_EQ(seen[1][1].m_event.m_nRequestId, m_nId);  // caused by that request
    ASSERT_EQ(seen[2].size(), 1u);
    const CCtiEvent alerting = seen[2][0].m_event;
    EXPECT_EQ(alerting.m_nType, EventAlerting);
    EXPECT_EQ(alerting.m_strDN, "202");
    EXPECT_EQ(alerting.m_tTimestamp, 77);

    // The call is answered by the connection id that came with the alerting event.
    seen = Send(2, RequestAnswerCall, {"202", std::to_string(alerting.m_nConnId)});
    EXPECT_EQ(seen[1].at(0).m_event.m_nType, EventConnected);
    // Index 1, because the answer to client 2's own request comes before its event; client 1 has
    // the event at index 0.
    EXPECT_EQ(seen[2].at(1).m_event.m_nType, EventConnected);
    EXPECT_EQ(seen.count(3), 0u);

    // Once 202 is released, its side of the call is heard by nobody.
    Send(2, RequestUnregister, {"202"});
    seen = Send(1, RequestClearCall, {"201", "0"});
    ASSERT_EQ(seen[1].size(), 2u);
    EXPECT_EQ(seen[1][1].m_event.m_nType, EventCleared);
    EXPECT_EQ(seen.count(2), 0u);
}

TEST_F(ServerCoreTest, TwoClientsOfOneDeviceBothHearItsCalls) {
    Send(1, RequestRegister, {"201"});
    Send(3, RequestRegister, {"201"});
    COutbox out;
    CEventList events;
    // Rings 201 in the call model itself, so no request and no answer are involved and each
    // client's single frame is the event.
    m_core.Calls().Ring("201", "555", {}, events);
    m_core.Route(events, 0, out);
    auto seen = Seen(out);
    EXPECT_EQ(seen[1].size(), 1u);
    EXPECT_EQ(seen[3].size(), 1u);
    EXPECT_EQ(seen.count(2), 0u);

    // A client that leaves, by notice or by closing, hears no more.
    m_core.HandleFrame(
        3, CByteArray(std::vector<std::uint8_t>{0xA5, 0xA5, 3, 0, 9, 0, 9}.data(), 7), 0, out);
    // Client 3 has just given notice with a frame whose body is 09 00 09, id 9 and class 9. Client
    // 1 goes as if its connection had closed.
    m_core.RemoveClient(1);
    // The outbox still holds the frames of the first Route, which would make the check below fail.
    out = COutbox{};
    m_core.Route(events, 0, out);
    EXPECT_TRUE(out.m_frames.empty());
}

TEST_F(ServerCoreTest, FaultsAnswerWithAnErrorHoldBackOrSwallowRequests) {
    Send(1, RequestRegister, {"201"});
    // A fault is an error code, a delay in milliseconds and whether to swallow the request. Here
    // just the error is set.
    m_core.SetFault(RequestMakeCall, {5, 0, false});
    auto seen = Send(1, RequestMakeCall, {"201", "202"});
    ASSERT_EQ(seen[1].size(), 1u);  // the answer alone: nothing was done
    EXPECT_EQ(seen[1][0].m_nError, 5);
    EXPECT_TRUE(m_core.Calls().Calls().empty());

    // A swallowed request gets no answer and leaves no call behind.
    m_core.SetFault(RequestMakeCall, {0, 0, true});
    EXPECT_TRUE(Send(1, RequestMakeCall, {"201", "202"}).empty());
    EXPECT_TRUE(m_core.Calls().Calls().empty());

    m_core.SetFault(RequestMakeCall, {0, 500, false});
    EXPECT_TRUE(Send(1, RequestMakeCall, {"201", "202"}, 1000).empty());
    // Taken at 1000 and held for 500, the request is due at 1500. RunDue releases nothing at 1499
    // and everything at 1500, so the due time itself counts as reached.
    EXPECT_EQ(m_core.NextDue(), 1500);
    COutbox out;
    m_core.RunDue(1499, out);
    EXPECT_TRUE(out.m_frames.empty());
    m_core.RunDue(1500, out);
    seen = Seen(out);
    ASSERT_EQ(seen[1].size(), 2u);
    // RunDue sends no request, so m_nId is still the id of the one held back.
    EXPECT_EQ(seen[1][0].m_nId, m_nId);
    EXPECT_EQ(seen[1][1].m_event.m_nType, EventInitiated);
    EXPECT_FALSE(m_core.NextDue().has_value());

    // Clearing one type leaves the others alone; "all" covers the types without their own.
    m_core.SetFault(-1, {9, 0, false});
    // An empty fault removes the type's own entry, so the request falls back to the fault set
    // under -1 and gets error 9.
    m_core.SetFault(RequestListDevices, {});
    EXPECT_EQ(Send(1, RequestListDevices, {})[1].at(0).m_nError, 9);
    m_core.SetFault(-1, {});
    EXPECT_EQ(Send(1, RequestListDevices, {})[1].at(0).m_nError, 0);
}

// A call request with nothing to act on is refused, so the client sees it fail.
TEST_F(ServerCoreTest, CallRequestsThatFindNothingToActOnAreRefused) {
    Send(1, RequestRegister, {"201"});
    struct Case {
        const char* name;
        int type;
        std::vector<std::string> params;
    };
    const std::vector<Case> cases = {
        {"hang up with no call", RequestClearCall, {"201", "0"}},
        {"make a call to an empty destination", RequestMakeCall, {"201", ""}},
        {"answer with no call", RequestAnswerCall, {"201", "0"}},
        {"hold an unknown connection", RequestHoldCall, {"201", "4711"}},
        {"attach data with no call", RequestAttachUserData, {"201", "0", "ticket=1"}},
        {"transfer with no call", RequestSingleStepTransfer, {"201", "202", "0", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seen = Send(1, c.type, c.params);
        ASSERT_EQ(seen[1].size(), 1u);  // the answer alone
        EXPECT_EQ(seen[1][0].m_nId, m_nId);
        EXPECT_EQ(seen[1][0].m_nError, kErrorNothingToActOn);
    }
    // Zero means success; were the constant zero, the checks above would pass for requests that
    // succeeded.
    EXPECT_NE(kErrorNothingToActOn, 0);
    // With a call to act on, the same hang-up succeeds.
    Send(1, RequestMakeCall, {"201", "0123"});
    // Connection "0" picks out none in particular, yet the hang-up finds the call 201 is in.
    EXPECT_EQ(Send(1, RequestClearCall, {"201", "0"})[1].at(0).m_nError, 0);
}

TEST_F(ServerCoreTest, IgnoresFramesThatAreNotRequests) {
    // The last one announces two texts, the first with five characters, and ends there.
    const std::vector<std::vector<std::uint8_t>> frames = {
        {0xA5, 0xA5, 0x00, 0x00},                                      // empty body
        {0xA5, 0xA5, 0x03, 0x00, 0x00, 0x00, 0x0A},                    // keep-alive
        {0xA5, 0xA5, 0x03, 0x00, 0x00, 0x00, 0x07},                    // unknown class
        {0xA5, 0xA5, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x05},  // truncated request
    };
    for (const auto& bytes : frames) {
        COutbox out;
        m_core.HandleFrame(1, CByteArray(bytes.data(), static_cast<std::uint32_t>(bytes.size())), 0,
                           out);
        EXPECT_TRUE(out.m_frames.empty());
    }
}

TEST_F(ServerCoreTest, LinkDownReachesEveryClientAndDropsTheCalls) {
    CEventList events;
    // No client has registered 201, so the link event below reaches all three regardless of
    // registration.
    m_core.Calls().Ring("201", "555", {}, events);
    COutbox out;
    m_core.SetLink(false, out);
    auto seen = Seen(out);
    for (int client : {1, 2, 3}) {
        // One frame each: the dropped call brings no event of its own.
        ASSERT_EQ(seen[client].size(), 1u);
        EXPECT_EQ(seen[client][0].m_event.m_nType, EventCTILinkDisconnected);
    }
    EXPECT_TRUE(m_core.Calls().Calls().empty());
    EXPECT_FALSE(m_core.LinkUp());
}

TEST(ServerConfigTest, ReadsDevicesAndTextsAndNamesTheBadLine) {
    CServerConfig config;
    std::string error;
    // Section names are matched without regard to case, both here and in the lookup of
    // "customsettings". A device may stand without an agent, as 301 does.
    ASSERT_TRUE(
        ParseServerConfig("# demo\n[server]\nport = 7000\n[Devices]\n301\n302=Agent 2\n"
                          "[CustomSettings]\nEntries2 = Entries2WebServer=w,\n",
                          config, error));
    EXPECT_EQ(config.m_nPort, 7000);
    EXPECT_EQ(config.DeviceListText(), "301;302;");
    EXPECT_EQ(config.AgentId("302"), "Agent 2");
    EXPECT_EQ(config.PrivateDataText("customsettings", "Entries2"), "Entries2WebServer=w,");
    // There is no [general] section in this text, so the 0 is the default.
    EXPECT_EQ(config.PrivateDataText("general", "AgentLogin"), "AgentLogin=0");
    EXPECT_EQ(config.PrivateDataText("general", "Other"), "");

    // In turn: a key before any section, a port above 65535, an unknown key, a section without its
    // closing bracket, and a line without "=", which is accepted under [devices] but not here.
    for (const char* bad : {"port = 1\n", "[server]\nport = 70000\n", "[server]\ncolour = red\n",
                            "[x\n", "[general]\nnovalue\n"}) {
        CServerConfig ignored;
        EXPECT_FALSE(ParseServerConfig(bad, ignored, error)) << bad;
        EXPECT_NE(error.find("line "), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kova
