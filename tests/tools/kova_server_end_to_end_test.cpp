// The real kova-server over loopback: device list and texts from its configuration file,
// registration and a rung call, faults, dropped and misbehaving clients, and stopping.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "frame_fields.h"
#include "link/wire_codec.h"
#include "server_codec.h"
#include "server_process.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::CRawClient;
using test::CSeenFrame;
using test::CServerProcess;

// The next frame, read back; a failed read shows as class -1.
CSeenFrame Next(CRawClient& client) {
    const auto frame = client.NextFrame();
    return frame ? test::ReadFrame(*frame) : CSeenFrame{};
}

// Each test starts its own server process and talks to it in two ways: control commands, answered
// by printed lines, and frames over client connections. Nothing orders the two against each other,
// so a test waits for a command's printed line before it sends a frame that depends on it.
class ServerEndToEndTest : public ::testing::Test {
  protected:
    // Device 201 has an agent id and 202 has none. The Entries1 value itself contains equals signs
    // and a trailing comma, so only the first equals sign may split the line.
    std::string WriteConfig() {
        const std::string path = m_env.Root() + "/server.conf";
        test::WriteFile(path,
                        "[devices]\n201 = 5001\n202\n"
                        "[CustomSettings]\nEntries1 = RemedyServer=srv1,Form=Case Log,\n"
                        "[general]\nAgentLogin = 1\n");
        return path;
    }

    // Registers a device and checks the answer and EventRegistered.
    void Register(CRawClient& client, const std::string& device, std::uint16_t id) {
        // Reads both frames a registration brings, the response and then the event, so that the
        // next frame a test reads belongs to what it does afterwards.
        client.Send(EncodeRequestFrame(id, RequestRegister, {device}));
        const CSeenFrame response = Next(client);
        EXPECT_EQ(response.m_nClass, ClassResponse);
        EXPECT_EQ(response.m_nId, id);
        const CSeenFrame registered = Next(client);
        EXPECT_EQ(registered.m_event.m_nType, EventRegistered);
        EXPECT_EQ(registered.m_event.m_strDN, device);
    }

    // Holds the directory for configuration and script files. As a fixture member it outlives the
    // server, which is a local of the test body.
    test::TempEnvironment m_env;
};

TEST_F(ServerEndToEndTest, SendsTheConfiguredDeviceListAndTexts) {
    CServerProcess server({"--config", WriteConfig()});
    CRawClient client(server.Port());
    struct Case {
        int type;
        std::vector<std::string> params;
        int event;
        std::string text;
    };
    // The last case asks for an entry that does not exist: that is no error but an event with an
    // empty text.
    const std::vector<Case> cases = {
        {RequestListDevices, {}, EventDeviceList, "201;202;"},
        {RequestGetPrivateData,
         {"CustomSettings", "Entries1"},
         EventPrivateData,
         "Entries1=RemedyServer=srv1,Form=Case Log,"},
        {RequestGetPrivateData, {"general", "AgentLogin"}, EventPrivateData, "AgentLogin=1"},
        {RequestGetPrivateData, {"nowhere", "nothing"}, EventPrivateData, ""},
    };
    // Counted up before each use, so the requests carry 41 to 44. With a different id each time,
    // an answer to an earlier request cannot pass for the current one.
    std::uint16_t id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        client.Send(EncodeRequestFrame(++id, c.type, c.params));
        const CSeenFrame response = Next(client);
        EXPECT_EQ(response.m_nClass, ClassResponse);
        EXPECT_EQ(response.m_nId, id);
        EXPECT_EQ(response.m_nType, c.type);
        EXPECT_EQ(response.m_nError, 0);
        const CSeenFrame event = Next(client);
        EXPECT_EQ(event.m_nClass, ClassEvent);
        EXPECT_EQ(event.m_event.m_nType, c.event);
        EXPECT_EQ(event.m_event.m_strUserData, c.text);
    }
}

TEST_F(ServerEndToEndTest, RingReachesOnlyTheClientThatRegisteredTheDevice) {
    CServerProcess server({"--config", WriteConfig()});
    CRawClient agent(server.Port());
    CRawClient other(server.Port());
    Register(agent, "201", 1);
    Register(other, "202", 1);

    server.Command("ring 201 5551234 case 42; urgent");
    // Gives the ids to compare with the event, and also makes sure the ring has been handled
    // before the other client sends its request below. Otherwise that client's answer could come
    // first and prove nothing.
    const std::string line = server.WaitForLine("ringing ");
    const std::vector<std::string> ids = CServerProcess::Match(line, R"(conn (\d+) call (\d+))");
    const CSeenFrame alerting = Next(agent);
    EXPECT_EQ(alerting.m_event.m_nType, EventAlerting);
    EXPECT_EQ(alerting.m_event.m_nConnId, std::stoi(ids[1]));
    EXPECT_EQ(alerting.m_event.m_nCallId, std::stoi(ids[2]));
    EXPECT_EQ(alerting.m_event.m_nRole, Destination);
    EXPECT_EQ(alerting.m_event.m_nCallType, CallTypeInbound);
    EXPECT_EQ(alerting.m_event.m_strCallerId, "5551234");
    EXPECT_EQ(alerting.m_event.m_strUserData, "case 42; urgent");
    // The agent id comes from the line "201 = 5001" in the configuration file.
    EXPECT_EQ(alerting.m_event.m_strAgentId, "5001");

    // The other client hears nothing of it: its next frame answers its next request.
    other.Send(EncodeRequestFrame(9, RequestListDevices, {}));
    const CSeenFrame first = Next(other);
    EXPECT_EQ(first.m_nClass, ClassResponse);
    EXPECT_EQ(first.m_nId, 9);

    server.Command("answer " + ids[1]);
    server.WaitForLine("answered ");
    EXPECT_EQ(Next(agent).m_event.m_nType, EventConnected);
}

TEST_F(ServerEndToEndTest, FaultsGiveAnErrorOrNoAnswerAtAll) {
    CServerProcess server({});
    CRawClient client(server.Port());
    Register(client, "201", 1);

    server.Command("fault RequestMakeCall error 7");
    // Without this wait the request could reach the server before the fault is set.
    server.WaitForLine("fault RequestMakeCall error 7");
    client.Send(EncodeRequestFrame(2, RequestMakeCall, {"201", "202"}));
    const CSeenFrame refused = Next(client);
    EXPECT_EQ(refused.m_nId, 2);
    EXPECT_EQ(refused.m_nError, 7);

    // Requests are handled in order, so an unanswered one shows as the next answer being
    // for the request after it.
    server.Command("fault makecall silent");
    server.WaitForLine("fault RequestMakeCall silent");
    client.Send(EncodeRequestFrame(3, RequestMakeCall, {"201", "202"}));
    // Only the id and type of this answer are checked, so it does not matter whether there is
    // anything to hold. It being the next frame also shows that no event followed the refused
    // request 2.
    client.Send(EncodeRequestFrame(4, RequestHoldCall, {"201", "0"}));
    const CSeenFrame next = Next(client);
    EXPECT_EQ(next.m_nId, 4);
    EXPECT_EQ(next.m_nType, RequestHoldCall);

    server.Command("fault 2 clear");
    server.WaitForLine("fault RequestMakeCall clear");
    // With the faults cleared, the same request gets a response without error and then its event.
    client.Send(EncodeRequestFrame(5, RequestMakeCall, {"201", "202"}));
    EXPECT_EQ(Next(client).m_nError, 0);
    EXPECT_EQ(Next(client).m_event.m_nType, EventInitiated);
}

// The delay holds back one request, not the connection: request 2 gets its response and event
// while request 1 waits, and then both frames of request 1 come together. Events carry the id of
// the request that caused them, so the (class, id) pairs tell the four frames apart.
TEST_F(ServerEndToEndTest, DelayedRequestIsAnsweredAfterTheOnesBehindIt) {
    CServerProcess server({});
    CRawClient client(server.Port());
    server.Command("fault ListDevices delay 300");
    server.WaitForLine("fault RequestListDevices delay 300");
    client.Send(EncodeRequestFrame(1, RequestListDevices, {}));
    client.Send(EncodeRequestFrame(2, RequestRegister, {"201"}));
    std::vector<std::pair<int, int>> order;  // (class, id) as received
    for (int i = 0; i < 4; ++i) {
        const CSeenFrame frame = Next(client);
        order.emplace_back(frame.m_nClass, frame.m_nId);
    }
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{
                  {ClassResponse, 2}, {ClassEvent, 2}, {ClassResponse, 1}, {ClassEvent, 1}}));
}

TEST_F(ServerEndToEndTest, DropClosesTheClientConnections) {
    CServerProcess server({});
    CRawClient first(server.Port());
    CRawClient second(server.Port());
    // A connection can be complete for the client before the server has accepted it. Waiting for
    // the second one makes sure that both have their numbers, given in order of connecting, before
    // the drops.
    server.WaitForLine("client 2 connected");
    server.Command("drop 1");
    server.WaitForLine("client 1 dropped");
    EXPECT_TRUE(first.WaitClosed());
    server.Command("drop");
    // Client 1 is already gone, so a drop without a number finds only one client left.
    EXPECT_EQ(server.WaitForLine("dropped "), "dropped 1 clients");
    EXPECT_TRUE(second.WaitClosed());
}

// An abandoned connection stands for a host that vanished: it stays open, and nothing sent to it
// is acknowledged any more, so a client's bound on unacknowledged data ends it.
TEST_F(ServerEndToEndTest, AbandonedConnectionStaysOpenAndAcknowledgesNothing) {
    CServerProcess server({});
    CRawClient abandoned(server.Port());
    // Set while the connection still works; it is what ends the connection later, since the server
    // does not close it.
    abandoned.GiveUpUnacknowledgedAfter(std::chrono::milliseconds(500));
    Register(abandoned, "201", 1);
    server.Command("abandon 1");
    server.WaitForLine("client 1 abandoned");
    // The bound applies to unacknowledged data, so something must be sent after the abandonment
    // for it to run out.
    abandoned.Send(EncodeRequestFrame(2, RequestRegister, {"202"}));
    EXPECT_TRUE(abandoned.WaitClosed());
}

// Closing is how the server ends a client's link: after its disconnect notice it closes,
// acting on nothing sent behind the notice; other clients stay.
TEST_F(ServerEndToEndTest, DisconnectNoticeClosesTheClientsConnection) {
    CServerProcess server({});
    CRawClient leaving(server.Port());
    CRawClient staying(server.Port());
    Register(leaving, "201", 1);
    // The notice and a registration go out in one send, so the second request is already behind
    // the notice when the server reads it.
    CByteArray notice = EncodeDisconnect(2);
    notice.Append(EncodeRequestFrame(3, RequestRegister, {"202"}));
    leaving.Send(notice);

    server.WaitForLine("client 1 is leaving");
    // WaitForLine goes on from the line it last returned. A registration of 202 would print its
    // own line for client 1 before the closing one and be returned here instead.
    EXPECT_EQ(server.WaitForLine("client 1 "), "client 1 closed after leaving");
    EXPECT_TRUE(leaving.WaitClosed());
    Register(staying, "203", 1);
    // Reading past this line matters: the next line starting with "client " then comes from the
    // list. Were client 1 still known, its line would be found first.
    server.WaitForLine("client 2 registered 203");
    server.Command("list");  // client 1 is gone
    EXPECT_EQ(server.WaitForLine("client "), "client 2: 203");
}

TEST_F(ServerEndToEndTest, SurvivesRubbishTruncatedFramesAndClientsLeavingMidFrame) {
    CServerProcess server({});
    {
        CRawClient rude(server.Port());
        // The order matters: the last entry announces 0x7FFF, or 32767, bytes and brings one, so
        // anything placed behind it would be taken for its body. The truncated request has a
        // correct length, 6 bytes after the first four, and is broken only inside.
        const std::vector<std::uint8_t> rubbish = {
            0x00, 0xFF, 0xA5, 0x01,                                      // no frame
            0xA5, 0xA5, 0x00, 0x00,                                      // empty body
            0xA5, 0xA5, 0x03, 0x00, 0x01, 0x00, 0x07,                    // unknown class
            0xA5, 0xA5, 0x06, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x09,  // truncated request
            0xA5, 0xA5, 0xFF, 0x7F, 0x01,                                // a frame that never ends
        };
        rude.Send(CByteArray(rubbish.data(), static_cast<std::uint32_t>(rubbish.size())));
        rude.Send(CByteArray());
    }
    // The scope above has ended the connection with the last frame unfinished. This line shows
    // that the server got through the earlier rubbish and recognised that frame's start.
    server.WaitForLine("client 1 closed mid-frame");

    CRawClient polite(server.Port());
    Register(polite, "201", 1);
    server.Command("list");
    EXPECT_EQ(server.WaitForLine("client 2:"), "client 2: 201");
}

TEST_F(ServerEndToEndTest, MangledRequestsFromManyClientsNeverStopIt) {
    CServerProcess server({});
    // The fixed seed repeats the same bytes on each run of one build. Another compiler may
    // evaluate the arguments that draw numbers in a different order and so send others.
    std::mt19937 random(20261218);
    // Gives 0 to n - 1, so n must not be 0; the + 1 in the cut below sees to that for short
    // frames.
    const auto below = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    for (int round = 0; round < 60; ++round) {
        CRawClient client(server.Port());
        CByteArray bytes;
        // 0 to 11 frames a round, each with up to 4 parameters of up to 299 characters. A round
        // with no frames only connects and leaves.
        for (unsigned frame = below(12); frame > 0; --frame) {
            const std::vector<std::string> params(below(5), std::string(below(300), '7'));
            CByteArray request = EncodeRequestFrame(static_cast<std::uint16_t>(random()),
                                                    static_cast<int>(below(40)), params);
            std::vector<std::uint8_t> raw = test::Raw(request);
            // Overwrites up to three bytes anywhere in the frame, the length field included, so
            // the server may see a frame that is longer or shorter than the bytes sent for it.
            for (unsigned flips = below(4); flips > 0; --flips) {
                raw[below(static_cast<unsigned>(raw.size()))] = static_cast<std::uint8_t>(random());
            }
            // Cuts at most a quarter off the end: a frame of 40 bytes loses 0 to 10. The length
            // field still counts the lost bytes, so the start of the next frame is read as part of
            // this one.
            raw.resize(raw.size() - below(static_cast<unsigned>(raw.size()) / 4 + 1));
            bytes.Append(raw.data(), raw.size());
        }
        if (bytes.GetSize() > 0) {
            client.Send(bytes);
        }
    }
    // The real check: after 60 rounds a new client must still connect and register as usual.
    CRawClient last(server.Port());
    Register(last, "201", 1);
}

TEST_F(ServerEndToEndTest, ScriptWaitsForTheRegistrationBeforeRinging) {
    const std::string script = m_env.Root() + "/demo.script";
    // The ring needs a client that has registered 203, and none is connected when the server
    // starts, so the script's first line must hold the second one back.
    test::WriteFile(script, "expect-registered 203\nring 203 0800123 from the script\n");
    CServerProcess server({"--script", script});
    CRawClient client(server.Port());
    Register(client, "203", 1);
    // Register has read the response and EventRegistered, so the alert also has to come after both
    // of them.
    const CSeenFrame alerting = Next(client);
    EXPECT_EQ(alerting.m_event.m_nType, EventAlerting);
    EXPECT_EQ(alerting.m_event.m_strUserData, "from the script");
}

TEST_F(ServerEndToEndTest, LinkDownAndRawBytesReachEveryClient) {
    CServerProcess server({});
    CRawClient first(server.Port());
    CRawClient second(server.Port());
    // Both commands go to the clients connected at that moment, so the second one must be known
    // first.
    server.WaitForLine("client 2 connected");
    server.Command("link down");
    // The length 3 fits the three bytes behind it, so the client can read these bytes as one
    // frame. It must come after the link event, in the order of the commands.
    server.Command("raw A5 A5 03 00 00 00 0A");
    for (CRawClient* client : {&first, &second}) {
        EXPECT_EQ(Next(*client).m_event.m_nType, EventCTILinkDisconnected);
        const auto raw = client->NextFrame();
        ASSERT_TRUE(raw.has_value());
        EXPECT_EQ(HexText(*raw), "A5 A5 03 00 00 00 0A");
    }
}

TEST_F(ServerEndToEndTest, EndsCleanlyOnSigtermAndSigint) {
    // The signal ends the server, so each one gets its own. A client is connected while it stops,
    // and must see its connection close.
    for (const int signal : {SIGTERM, SIGINT}) {
        CServerProcess server({});
        CRawClient client(server.Port());
        EXPECT_EQ(server.StopWith(signal), 0) << signal;
        EXPECT_TRUE(client.WaitClosed());
    }
}

TEST_F(ServerEndToEndTest, UnknownCommandsAreReportedAndIgnored) {
    CServerProcess server({});
    server.Command("frobnicate now");
    server.Command("ring 201");
    server.Command("echo still here");
    // An empty text matches any line, so these two calls take the next error lines as they come
    // and thereby check their order.
    EXPECT_EQ(server.WaitForErrorLine(""), "unknown command: frobnicate");
    EXPECT_EQ(server.WaitForErrorLine(""), "usage: ring <device> <caller-id> [user data...]");
    // The echo behind the two bad commands shows that the server goes on reading commands after
    // them.
    EXPECT_EQ(server.WaitForLine("still"), "still here");
}

}  // namespace
}  // namespace kova
