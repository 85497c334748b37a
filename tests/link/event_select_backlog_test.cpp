// The engine under a flood of events: the reader stops reading while the main thread is
// behind, so the backlog stays bounded; nothing is lost, the order is kept, and work posted
// to the main thread meanwhile runs between two small batches of messages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "link/event_select.h"
#include "link/message_sink.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Only the connection ids, so that a long flood costs the test little memory.
struct ConnIdRecorder {
    std::vector<std::int32_t> connIds;
    ICtiLink::Callback Sink() {
        return [this](const CCtiMessage& message) {
            if (message.m_nKind == MessageEvent && message.m_event.m_nType == EventAlerting) {
                connIds.push_back(message.m_event.m_nConnId);
            }
        };
    }
};

TEST(BacklogTest, FloodIsHeldBackAtTheLimitAndArrivesWholeInOrderBetweenOtherWork) {
    constexpr std::size_t kLimit = 200;
    constexpr std::int32_t kEvents = 100000;
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::LoopbackPeer peer;
    ConnIdRecorder recorder;
    CEventSelect engine{loop};
    engine.SetBacklogLimit(kLimit);
    ASSERT_EQ(engine.Connect("127.0.0.1", peer.Port(), recorder.Sink(), 10000), 0);
    ASSERT_TRUE(peer.Accept());

    std::vector<std::uint8_t> flood;
    for (std::int32_t connId = 1; connId <= kEvents; ++connId) {
        const auto frame = test::EventFrame(test::MakeEvent(EventAlerting, connId));
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    // One receive may bring in this many more messages past the limit.
    const std::size_t perChunk = CEventSelect::kReceiveBufferSize /
                                     test::EventFrame(test::MakeEvent(EventAlerting, 1)).size() +
                                 1;
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        peer.Send(flood);  // blocks while the client does not read
        sent = true;
    });

    // The main thread does nothing: the reader stops at the limit, and the main loop holds
    // one delivery task, not one per message.
    ASSERT_TRUE(test::WaitFor([&] { return engine.GetBacklogCount() >= kLimit; }));
    EXPECT_FALSE(
        test::WaitFor([&] { return engine.GetBacklogCount() > kLimit + perChunk; }, 300ms));
    EXPECT_LE(loop.PendingCount(), 2u);

    // A command posted now runs after one batch at most, not after the whole backlog.
    std::size_t deliveredBeforeCommand = 0;
    loop.Post([&] { deliveredBeforeCommand = recorder.connIds.size(); });
    ASSERT_TRUE(test::WaitFor(
        [&] {
            loop.RunPending();
            return recorder.connIds.size() == static_cast<std::size_t>(kEvents);
        },
        60s));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_LE(deliveredBeforeCommand, static_cast<std::size_t>(CMessageSink::kBatch));
    EXPECT_LE(engine.GetBacklogPeak(), kLimit + perChunk);
    for (std::int32_t i = 0; i < kEvents; ++i) {
        ASSERT_EQ(recorder.connIds[static_cast<std::size_t>(i)], i + 1) << "at " << i;
    }
}

struct RequestCase {
    const char* name;
    std::int32_t eventsAhead;  // sent before the answer, with a limit of 50
    bool answered;
};

class BacklogRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(BacklogRequestTest, AWaitingRequestLetsTheReaderReadOnWithinItsAllowance) {
    // The main thread waits for the answer and cannot catch up meanwhile.
    constexpr std::size_t kLimit = 50;
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::LoopbackPeer peer;
    ConnIdRecorder recorder;
    CEventSelect engine{loop};
    engine.SetBacklogLimit(kLimit);
    ASSERT_EQ(engine.Connect("127.0.0.1", peer.Port(), recorder.Sink(), 10000), 0);
    ASSERT_TRUE(peer.Accept());
    std::vector<std::uint8_t> events;
    for (std::int32_t connId = 1; connId <= GetParam().eventsAhead; ++connId) {
        const auto frame = test::EventFrame(test::MakeEvent(EventAlerting, connId));
        events.insert(events.end(), frame.begin(), frame.end());
    }
    const std::size_t perChunk = CEventSelect::kReceiveBufferSize /
                                     test::EventFrame(test::MakeEvent(EventAlerting, 1)).size() +
                                 1;

    std::thread server([&] {
        const auto request = peer.NextRequest();
        if (request) {
            peer.Send(events);
            peer.Send(test::ResponseFrame(request->id, request->type, 0));
        }
    });
    EXPECT_EQ(engine.RequestListDevices(2000), 1);
    EXPECT_EQ(!test::LogHas(env, "WaitFor timed out"), GetParam().answered);
    EXPECT_LE(engine.GetBacklogPeak(), kLimit * CMessageBacklog::kRequestAllowance + perChunk);
    // Whatever came meanwhile is still delivered whole.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            loop.RunPending();
            return recorder.connIds.size() == static_cast<std::size_t>(GetParam().eventsAhead);
        },
        30s));
    server.join();  // its sends may wait until the main thread caught up
}

INSTANTIATE_TEST_SUITE_P(Requests, BacklogRequestTest,
                         ::testing::Values(RequestCase{"AnswerCloseBehind", 150, true},
                                           RequestCase{"AnswerFarBehind", 20000, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kova
