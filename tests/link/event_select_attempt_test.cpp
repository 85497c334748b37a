// The engine across connection attempts: an attempt that hangs ends at once when the session
// ends, and the sweep keeps its own schedule however often the link is replaced.
#include <gtest/gtest.h>

#include <future>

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
    ASSERT_EQ(attempt.wait_for(300ms), std::future_status::timeout) << "the attempt must hang";

    // From another thread, as the signal watcher does before the main thread hears of it.
    std::thread([&] { engine.OnSessionEnding(); }).join();
    ASSERT_EQ(attempt.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(attempt.get(), -1);
    EXPECT_FALSE(engine.IsConnected());

    // The session is ending: not even a server that answers is connected to any more.
    EXPECT_EQ(Connect(peer.Port(), 600000), -1);
    EXPECT_FALSE(peer.Accept(300ms));
    loop.RunPending();
    EXPECT_TRUE(recorder.messages.empty());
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
