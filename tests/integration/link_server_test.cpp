// The link engine against the real kova-server over loopback: connecting, the device list,
// registering, events in order, answers while events wait, time-outs, refusals, the sweep,
// and the server going away.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "adapters/headless/headless_main_loop.h"
#include "link/event_select.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Each test has its own server process, steered by text commands and watched through its output
// lines. Messages reach the test only while it runs the main loop: the handler given to Connect
// stores them in observed, which is then searched by event type. Requests block instead, returning
// a positive request ID, the server's error code negated, or -1 when there is no connection. The
// usual order is therefore connect, register, request, then pump until the event is in.
constexpr std::uint32_t kTimeout = CEventSelect::kRequestTimeoutMs;

// Delivered messages and sink closes, in the order the main thread saw them.
struct Observed {
    std::vector<CCtiMessage> messages;
    // One entry for each sink close: how many messages had been delivered by then. A close after
    // five messages adds 5, which places it in the message order.
    std::vector<std::size_t> closesAfter;

    // The pointers lead into messages, so they are good only until the next delivery, which may
    // move the vector's storage. Fetch them again after pumping.
    std::vector<const CCtiEvent*> Events(int type) const {
        std::vector<const CCtiEvent*> found;
        for (const auto& message : messages) {
            if (message.m_nKind == MessageEvent && message.m_event.m_nType == type) {
                found.push_back(&message.m_event);
            }
        }
        return found;
    }
};

class LinkServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.SetSinkClosedObserver(
            [this] { observed.closesAfter.push_back(observed.messages.size()); });
    }

    // May be called again after a disconnect. Observed is not cleared, so events of both
    // connections add up.
    int Connect() {
        return engine.Connect(
            "127.0.0.1", std::to_string(server.Port()),
            [this](const CCtiMessage& message) { observed.messages.push_back(message); },
            CEventSelect::kConnectTimeoutMs);
    }

    // Runs the main loop until n events of the type were delivered.
    bool PumpUntilEvents(int type, std::size_t n, std::chrono::milliseconds bound = 10s) {
        // n counts from the start of the test, not from this call: a second registration is
        // awaited with n = 2.
        return loop.RunUntil([&] { return observed.Events(type).size() >= n; }, bound);
    }

    // Sends a command and waits for the server's confirmation.
    void Command(const std::string& line, const std::string& confirmation) {
        server.Command(line);
        // Commands and requests reach the server by different ways, so a fault must be confirmed
        // before the request it is meant for is sent.
        server.WaitForLine(confirmation);
    }

    void ConnectAndRegister() {
        ASSERT_EQ(Connect(), 0);
        server.WaitForLine("client ");
        ASSERT_GT(engine.RequestRegister("201", kTimeout), 0);
        // Taking the event in here leaves the count at 1 for the test that follows.
        ASSERT_TRUE(PumpUntilEvents(EventRegistered, 1));
    }

    test::TempEnvironment env;
    test::CServerProcess server{{}};
    CHeadlessMainLoop loop;
    Observed observed;
    // Declared last and so destroyed first: its callbacks write to observed, and it refers to the
    // loop.
    CEventSelect engine{loop};
};

TEST_F(LinkServerTest, ConnectListsDevicesRegistersAndReadsPrivateData) {
    ASSERT_EQ(Connect(), 0);
    ASSERT_TRUE(PumpUntilEvents(EventServerConnected, 1));
    EXPECT_EQ(observed.messages[0].m_nKind, MessageConnect);

    EXPECT_GT(engine.RequestListDevices(kTimeout), 0);
    ASSERT_TRUE(PumpUntilEvents(EventDeviceList, 1));
    EXPECT_EQ(observed.Events(EventDeviceList)[0]->m_strUserData, "201;202;203;204;205;");

    EXPECT_GT(engine.RequestRegister("202", kTimeout), 0);
    ASSERT_TRUE(PumpUntilEvents(EventRegistered, 1));
    EXPECT_EQ(observed.Events(EventRegistered)[0]->m_strDN, "202");

    EXPECT_GT(engine.RequestGetPrivateData("general", "AgentLogin", kTimeout), 0);
    ASSERT_TRUE(PumpUntilEvents(EventPrivateData, 1));
    EXPECT_EQ(observed.Events(EventPrivateData)[0]->m_strUserData, "AgentLogin=0");
}

TEST_F(LinkServerTest, ManyLargeEventsArriveWholeAndInOrder) {
    ConnectAndRegister();
    // About 1 KiB each, so that frames straddle the reader's 4096-byte chunks.
    constexpr int kEvents = 300;
    // 300 events of 1000 bytes are over 73 chunks of user data alone, so many frames are split
    // between two reads.
    const std::string userData(1000, 'u');
    for (int i = 1; i <= kEvents; ++i) {
        server.Command("event Alerting 201 connid=" + std::to_string(i) + " udata=" + userData);
    }
    ASSERT_TRUE(PumpUntilEvents(EventAlerting, kEvents, 30s));
    const auto alerting = observed.Events(EventAlerting);
    ASSERT_EQ(alerting.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) {
        // Connection IDs were sent as 1 to 300, so a lost, repeated or swapped event shows up at
        // its position.
        EXPECT_EQ(alerting[static_cast<std::size_t>(i)]->m_nConnId, i + 1);
        EXPECT_EQ(alerting[static_cast<std::size_t>(i)]->m_strUserData, userData);
    }
}

TEST_F(LinkServerTest, AnswerReturnsWhileTheCallsEventsWaitForTheMainThread) {
    ConnectAndRegister();
    server.Command("ring 201 5551234 case=7");
    const std::string ringing = server.WaitForLine("ringing conn ");
    // The server picks the connection ID, so it is read from its output for the answer to name the
    // right call.
    const int connId = std::stoi(test::CServerProcess::Match(ringing, R"(ringing conn (\d+))")[1]);

    // The main thread is busy in the request: the Alerting event waits, the answer does not
    // (it came back in time: no time-out was logged).
    EXPECT_GT(engine.RequestAnswerCall("201", connId, kTimeout), 0);
    EXPECT_EQ(test::ReadFile(env.DataFolder() + "/kova4remedy.txt").find("WaitFor timed out"),
              std::string::npos);
    ASSERT_TRUE(PumpUntilEvents(EventConnected, 1));
    const auto alerting = observed.Events(EventAlerting);
    ASSERT_EQ(alerting.size(), 1u);
    EXPECT_EQ(alerting[0]->m_nConnId, connId);
    EXPECT_EQ(alerting[0]->m_strCallerId, "5551234");
    EXPECT_EQ(alerting[0]->m_strUserData, "case=7");
    EXPECT_EQ(observed.Events(EventConnected)[0]->m_nConnId, connId);
}

TEST_F(LinkServerTest, SilentServerCountsAsSuccessAndRefusalIsNegative) {
    ConnectAndRegister();
    Command("fault RequestHoldCall silent", "fault RequestHoldCall silent");
    // The server never answers, so this returns after 200 ms, still with the request's ID.
    const int held = engine.RequestHoldCall("201", 1002, 200);
    EXPECT_GT(held, 0);
    // The return value looks like success, so only the log tells that the wait timed out.
    EXPECT_NE(test::ReadFile(env.DataFolder() + "/kova4remedy.txt")
                  .find("CEventSelect::ProcessAsyncRequest, WaitFor timed out RequestID: " +
                        std::to_string(held) + ", RequestType: RequestHoldCall"),
              std::string::npos);

    Command("fault RequestRegister error 5", "fault RequestRegister error 5");
    // Error 5 from the server comes back as -5, which callers can tell from a request ID by its
    // sign.
    EXPECT_EQ(engine.RequestRegister("203", kTimeout), -5);
}

TEST_F(LinkServerTest, LateAnswerIsSweptAway) {
    // Unanswered records outlive a few sweeps: long enough for an answer 300 ms late.
    engine.SetTimerPeriods(500, CEventSelect::kKeepAlivePeriodMs);
    ConnectAndRegister();
    Command("fault RequestRetrieveCall delay 300", "fault RequestRetrieveCall delay 300");
    // The wait ends after 50 ms, some 250 ms before the answer, so the request's record must stay
    // pending for the answer to find it.
    const int id = engine.RequestRetrieveCall("201", 1002, 50);
    EXPECT_GT(id, 0);
    // The line end in the search text keeps ID 1 from matching ID 12.
    EXPECT_TRUE(test::WaitFor([&] {
        return test::ReadFile(env.DataFolder() + "/kova4remedy.txt")
                   .find("Request being expired. RequestID: " + std::to_string(id) + "\r\n") !=
               std::string::npos;
    }));
    EXPECT_TRUE(test::WaitFor([&] { return engine.GetPendingCount() == 0; }));
}

TEST_F(LinkServerTest, ServerClosingGivesDisconnectedThenTheSinkClosesAndReconnectWorks) {
    ConnectAndRegister();
    Command("drop", "dropped 1 client");
    // Waits for the close rather than the event, so that both have been observed when their order
    // is checked.
    ASSERT_TRUE(loop.RunUntil([&] { return engine.GetSinkCloseCount() == 1; }, 10s));
    const auto disconnected = observed.Events(EventServerDisconnected);
    ASSERT_EQ(disconnected.size(), 1u);
    // Compares addresses: the disconnect must be the very last message stored, not merely one of
    // them.
    EXPECT_EQ(&observed.messages.back().m_event, disconnected[0]);
    // Exactly one close, and it came when every message had already been delivered.
    EXPECT_EQ(observed.closesAfter, std::vector<std::size_t>{observed.messages.size()});
    EXPECT_EQ(engine.RequestRegister("201", kTimeout), -1);

    ASSERT_EQ(Connect(), 0);
    EXPECT_GT(engine.RequestRegister("201", kTimeout), 0);
    ASSERT_TRUE(PumpUntilEvents(EventRegistered, 2));
    EXPECT_EQ(observed.Events(EventServerConnected).size(), 2u);
}

TEST_F(LinkServerTest, ServerVanishingIsOneDisconnectWhileKeepAlivesRun) {
    // With a keep-alive every 10 ms, many fall due after the server is gone, and none of them may
    // report the loss again.
    engine.SetTimerPeriods(CEventSelect::kSweepPeriodMs, 10);
    ConnectAndRegister();
    server.StopWith(SIGKILL);
    ASSERT_TRUE(PumpUntilEvents(EventServerDisconnected, 1));
    // Expected to run out: the loop keeps running for the full 300 ms, about 30 keep-alive
    // periods, to give a second disconnect time to appear.
    EXPECT_FALSE(PumpUntilEvents(EventServerDisconnected, 2, 300ms));
    EXPECT_EQ(engine.GetSinkCloseCount(), 1u);
    EXPECT_FALSE(engine.IsConnected());
    EXPECT_EQ(engine.RequestListDevices(kTimeout), -1);
}

}  // namespace
}  // namespace kova
