// A server that goes silent without closing (a frozen or powered-off host): the link's socket
// gives up on it within its bounds, and the loss takes the usual path to the main thread.
#include <gtest/gtest.h>

#include <future>

#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// What the client has in flight when the server goes silent.
struct SilenceCase {
    const char* name;
    std::uint32_t keepAliveMs;  // the program's own keep-alive
    bool requestOutstanding;
};

class DeadPeerTest : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(DeadPeerTest, SilentServerIsReportedLostWithinTheBounds) {
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    test::LoopbackPeer peer;
    CEventSelect engine{loop};
    engine.SetTimerPeriods(3600000, GetParam().keepAliveMs);
    engine.SetDeadPeerBounds(CDeadPeerBounds{1, 1, 1, 1000});
    ASSERT_EQ(engine.Connect("127.0.0.1", peer.Port(), recorder.Sink(), 10000), 0);
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return recorder.messages.size() == 2; }));
    ASSERT_TRUE(peer.Freeze());

    std::future<int> request;
    if (GetParam().requestOutstanding) {
        request = std::async(std::launch::async, [&] { return engine.RequestListDevices(30000); });
    }
    // Without the bounds TCP would keep trying for many minutes, and sends would go into the
    // socket's buffer meanwhile.
    EXPECT_TRUE(test::PumpUntil(
        loop, [&] { return recorder.Count(EventServerDisconnected) == 1; }, 20s));
    EXPECT_FALSE(engine.IsConnected());
    if (request.valid()) {
        EXPECT_EQ(request.get(), -1);  // woken by the loss, not by its own time-out
    }
}

INSTANTIATE_TEST_SUITE_P(Silences, DeadPeerTest,
                         ::testing::Values(SilenceCase{"IdleLinkProbed", 3600000, false},
                                           SilenceCase{"KeepAliveUnacknowledged", 200, false},
                                           SilenceCase{"RequestUnacknowledged", 3600000, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kova
