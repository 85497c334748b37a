// The engine across connection attempts: an attempt waits in the main loop's responsive wait,
// which the reader's connect and the session's end each end at once, and the sweep keeps its
// own schedule however often the link is replaced.
#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

class AttemptTest : public ::testing::Test {
  protected:
    int Connect(const std::string& port, std::uint32_t timeoutMs) {
        return engine.Connect("127.0.0.1", port, recorder.Sink(), timeoutMs);
    }

    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    test::LoopbackPeer peer;
    CEventSelect engine{loop};
};

TEST_F(AttemptTest, AbortEndsAHangingAttemptAtOnceAndEveryLaterOne) {
    test::StalledListener stalled;
    auto attempt = std::async(std::launch::async, [&] { return Connect(stalled.Port(), 600000); });
    // It hangs in the loop's wait, where the windows keep painting, for the whole time-out.
    ASSERT_TRUE(test::WaitFor([&] { return loop.ResponsiveWaitTimeout() == 600000u; }));
    ASSERT_EQ(attempt.wait_for(300ms), std::future_status::timeout) << "the attempt must hang";
    EXPECT_EQ(loop.PendingCount(), 0u) << "nothing of the attempt is posted meanwhile";

    // From another thread, as the signal watcher does before the main thread hears of it.
    std::thread([&] { engine.OnSessionEnding(); }).join();
    ASSERT_EQ(attempt.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(attempt.get(), -1);
    EXPECT_FALSE(engine.IsConnected());
    EXPECT_EQ(loop.ResponsiveWaitTimeout(), std::nullopt);

    // The session is ending: not even a server that answers is connected to any more.
    EXPECT_EQ(Connect(peer.Port(), 600000), -1);
    EXPECT_FALSE(peer.Accept(300ms));
    loop.RunPending();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(AttemptTest, ConnectingEndsTheWaitAtOnceAndItsMessagesComeAfterIt) {
    for (int round = 1; round <= 3; ++round) {
        // The reader's connect wakes the wait; a forgotten wake would hold it its minute.
        auto attempt = std::async(std::launch::async, [&] { return Connect(peer.Port(), 60000); });
        ASSERT_EQ(attempt.wait_for(30s), std::future_status::ready) << "round " << round;
        EXPECT_EQ(attempt.get(), 0);
        EXPECT_EQ(loop.ResponsiveWaitCount(), round);
        ASSERT_TRUE(peer.Accept());
        // Posted while Connect waited, delivered only by the loop afterwards.
        EXPECT_TRUE(recorder.messages.empty());
        ASSERT_TRUE(test::PumpUntil(loop, [&] { return recorder.messages.size() == 2; }));
        recorder.messages.clear();
    }
}

TEST_F(AttemptTest, SweepKeepsItsScheduleWhileReconnectsComeFasterThanItsPeriod) {
    constexpr std::uint32_t kSweepMs = 300;
    engine.SetTimerPeriods(kSweepMs, 3600000);
    // Each round replaces the link well within one sweep period and leaves an answered
    // request behind; the sweep must still come round.
    const bool swept = test::WaitFor(
        [&] {
            EXPECT_EQ(Connect(peer.Port(), 10000), 0);
            EXPECT_TRUE(peer.Accept());
            auto request =
                std::async(std::launch::async, [&] { return engine.RequestListDevices(10000); });
            const auto sent = peer.NextRequest();
            EXPECT_TRUE(sent);
            if (sent) {
                peer.Send(test::ResponseFrame(sent->id, sent->type, 0));
            }
            EXPECT_GT(request.get(), 0);
            return test::LogHas(env, "Request being expired. RequestID: ");
        },
        20s);
    EXPECT_TRUE(swept);
    EXPECT_LT(engine.GetPendingCount(), 200u);
}

}  // namespace
}  // namespace kova
