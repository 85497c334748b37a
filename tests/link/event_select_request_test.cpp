// The engine's requests over a loopback peer: frames on the wire, request ids, every result
// rule, time-outs, the sweep, whole sends from several threads and waiters on a lost link.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using namespace std::chrono_literals;
using test::Hex;
using test::ResponseFrame;
using test::ToHex;

// Milliseconds allowed for a request the test means to answer. The wait ends when the answer
// comes, so a passing test does not last this long.
constexpr std::uint32_t kLong = 10000;

// Each test starts with an engine already connected to the peer and an empty recorder. The test
// thread plays the server and is also the engine's main thread, so requests that need an answer
// mostly run through Async.
class RequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sweep runs often so that its work can be watched; no keep-alive gets in the way.
        engine.SetTimerPeriods(200, 3600000);
        // Connect can succeed before Accept is called, because the kernel completes the handshake
        // for a listening socket and queues the connection.
        ASSERT_EQ(engine.Connect("127.0.0.1", peer.Port(), recorder.Sink(), kLong), 0);
        ASSERT_TRUE(peer.Accept());
        // Connecting delivers two messages through the loop. They are pumped and cleared here so
        // that tests can count messages from zero.
        ASSERT_TRUE(test::PumpUntil(loop, [&] { return recorder.messages.size() == 2; }));
        recorder.messages.clear();
    }

    // A request blocks its caller until the answer comes, so it needs a thread of its own while
    // the test thread serves it.
    template <class Work>
    std::future<int> Async(Work work) {
        // Without launch::async the work might be deferred until get(), and the peer would wait
        // for a frame that nobody sends.
        return std::async(std::launch::async, work);
    }

    // Answers the next request with error and returns what it was.
    test::ReceivedRequest AnswerNext(int error) {
        const auto request = peer.NextRequest();
        EXPECT_TRUE(request);
        // EXPECT_TRUE does not leave the function, so the empty optional must be caught before it
        // is dereferenced. The default request has id 0.
        if (!request) {
            return {};
        }
        // Both id and type are echoed, because an answer is matched to its request by the two
        // together.
        peer.Send(ResponseFrame(request->id, request->type, error));
        return *request;
    }

    // Declaration order matters: the engine comes last and is destroyed first, while the loop, the
    // recorder's sink and the peer it uses still exist.
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    test::LoopbackPeer peer;
    CEventSelect engine{loop};
};

TEST_F(RequestTest, FramesGoOutByteForByteWithIdsFromOne) {
    auto registered = Async([&] { return engine.RequestRegister("201", kLong); });
    auto frame = peer.NextFrame();
    ASSERT_TRUE(frame);
    // Marker A5 A5, length 9 with the low byte first, id 1, class 0, type 0, one parameter, then
    // its length 3 and "201". The length covers the body alone: 2 + 1 + 1 + 1 + 4.
    EXPECT_EQ(ToHex(*frame), "A5 A5 09 00 01 00 00 00 01 03 32 30 31");
    peer.Send(ResponseFrame(1, RequestRegister, 0));
    EXPECT_EQ(registered.get(), 1);

    auto listed = Async([&] { return engine.RequestListDevices(kLong); });
    frame = peer.NextFrame();
    ASSERT_TRUE(frame);
    // A request without parameters still carries its count byte, 00, which makes the body 5 bytes.
    EXPECT_EQ(ToHex(*frame), "A5 A5 05 00 02 00 00 06 00");
    peer.Send(ResponseFrame(2, RequestListDevices, 0));
    EXPECT_EQ(listed.get(), 2);

    auto made = Async([&] { return engine.RequestMakeCall("201", "0123", "x", kLong); });
    frame = peer.NextFrame();
    ASSERT_TRUE(frame);
    // The body is 5 bytes of head plus 4, 5 and 2 bytes for the three parameters: 16, or 10 in
    // hex.
    EXPECT_EQ(ToHex(*frame), "A5 A5 10 00 03 00 00 02 03 03 32 30 31 04 30 31 32 33 01 78");
    peer.Send(ResponseFrame(3, RequestMakeCall, 0));
    EXPECT_EQ(made.get(), 3);

    // The disconnect notice takes the next id and waits for nothing.
    EXPECT_TRUE(engine.SendDisconnect());
    frame = peer.NextFrame();
    ASSERT_TRUE(frame);
    // The body is just the id and class 9, with no type or parameter count, hence length 3.
    EXPECT_EQ(ToHex(*frame), "A5 A5 03 00 04 00 09");
}

// Error 0 gives the caller the request's id, and any other error comes back negated, so the sign
// tells success from refusal.
TEST_F(RequestTest, ResultFollowsTheAnswersErrorCode) {
    struct Case {
        int error;
        int expected;  // with the request's own id as 0
    };
    // 255 is the largest error the answer's single byte can carry.
    const Case cases[] = {{0, 0}, {5, -5}, {1, -1}, {255, -255}};
    int id = 0;
    for (const Case& c : cases) {
        // Ids are counted alongside the engine's. Refused requests use up an id too: the case with
        // error 5 has id 2.
        ++id;
        auto result = Async([&] { return engine.RequestAnswerCall("201", 4, kLong); });
        const auto request = AnswerNext(c.error);
        EXPECT_EQ(request.id, id);
        // The number 4 travels as the text "4", like the other parameters.
        EXPECT_EQ(request.params, (std::vector<std::string>{"201", "4"}));
        EXPECT_EQ(result.get(), c.expected == 0 ? id : c.expected) << "error " << c.error;
    }
}

// The calls run on the test thread with nobody answering, so each must return without waiting for
// the peer.
TEST_F(RequestTest, RefusedParametersSendNothingAndTakeNoId) {
    EXPECT_EQ(engine.RequestClearCall("", 5, kLong), -1);
    EXPECT_EQ(engine.RequestGetPrivateData("general", "", kLong), -1);
    // A parameter's length is one byte on the wire, so 255 characters fit and 256 do not.
    EXPECT_EQ(engine.RequestMakeCall("201", std::string(256, '9'), "", kLong), -1);

    auto result = Async([&] { return engine.RequestClearCall("201", 5, kLong); });
    const auto request = AnswerNext(0);
    // This is the first frame the peer reads and it has id 1, which proves both that nothing was
    // sent before it and that the counter did not move.
    EXPECT_EQ(request.id, 1);
    EXPECT_EQ(request.type, RequestClearCall);
    EXPECT_EQ(request.params, (std::vector<std::string>{"201", "5"}));
    EXPECT_EQ(result.get(), 1);
}

TEST_F(RequestTest, UnansweredRequestCountsAsSuccessAndIsLogged) {
    // After 100 ms without an answer the result is the id, the same as for an accepted request.
    // The return value cannot tell the two apart; the log line can.
    EXPECT_EQ(engine.RequestMakeCall("201", "300", "", 100), 1);
    EXPECT_TRUE(test::LogHas(
        env,
        "CEventSelect::ProcessAsyncRequest, WaitFor timed out RequestID: 1, RequestType: "
        "RequestMakeCall\r\n"));
}

TEST_F(RequestTest, AnswerOfAnotherRequestTypeDoesNotAnswer) {
    auto result = Async([&] { return engine.RequestHoldCall("201", 3, 300); });
    const auto request = peer.NextRequest();
    ASSERT_TRUE(request);
    // The id is right and the type is wrong. Were the id enough for a match, the result would be
    // -7.
    peer.Send(ResponseFrame(request->id, RequestRetrieveCall, 7));
    EXPECT_EQ(result.get(), 1);  // timed out, not refused
    EXPECT_TRUE(test::LogHas(env, "No request found using FindRequest"));
}

// A request that timed out stays pending for a while, so an answer that comes after its caller has
// gone still finds it.
TEST_F(RequestTest, LateAnswerIsStoredAndSweptAway) {
    EXPECT_EQ(engine.RequestRegister("201", 50), 1);
    // The caller gave up after 50 ms, but its frame was sent and is still waiting in the peer's
    // socket.
    ASSERT_TRUE(peer.NextRequest());
    peer.Send(ResponseFrame(1, RequestRegister, 0));
    EXPECT_TRUE(test::WaitFor([&] {
        return test::LogHas(env, "Request being expired. RequestID: 1\r\n") &&
               engine.GetPendingCount() == 0;
    }));
    // Checked after the wait, when the answer has been handled; earlier the line could be missing
    // merely because nothing had been read yet.
    EXPECT_FALSE(test::LogHas(env, "No request found using FindRequest"));
}

TEST_F(RequestTest, AnsweredRequestsAreSweptAndUnansweredOnesDroppedLater) {
    auto answered = Async([&] { return engine.RequestRegister("201", kLong); });
    AnswerNext(0);
    EXPECT_EQ(answered.get(), 1);
    // Nobody answers id 2, so it leaves the pending list by the other route, with its own log
    // line.
    EXPECT_EQ(engine.RequestUnregister("201", 20), 2);
    // The sweep logs what it took out after taking it: wait for the lines, not just the count.
    EXPECT_TRUE(test::WaitFor([&] {
        return engine.GetPendingCount() == 0 &&
               test::LogHas(env, "Request being expired. RequestID: 1\r\n") &&
               test::LogHas(env, "Request expired without an answer. RequestID: 2\r\n");
    }));
}

TEST_F(RequestTest, AnswerReturnsWhileEventsStayQueuedForTheMainThread) {
    auto result = Async([&] { return engine.RequestAnswerCall("201", 5, kLong); });
    const auto request = peer.NextRequest();
    ASSERT_TRUE(request);
    // One send carries the event and then the response, so the event reaches the engine first and
    // the response has to get past it.
    peer.Send(test::Concat({test::EventFrame(test::MakeEvent(EventConnected, 5)),
                            ResponseFrame(request->id, request->type, 0)}));
    EXPECT_EQ(result.get(), 1);
    // The test thread has not run the loop since the send, so the event cannot have been
    // delivered, although the request has returned.
    EXPECT_TRUE(recorder.messages.empty());
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return recorder.messages.size() == 1; }));
    EXPECT_EQ(recorder.messages[0].m_event.m_nType, EventConnected);
}

TEST_F(RequestTest, IdsWrapPastZero) {
    // The disconnect notice takes ids from the same counter without waiting.
    auto sender = std::async(std::launch::async, [&] {
        // These notices use ids 1 to 65534, leaving 65535, the last 16-bit id, for the request
        // below.
        for (int i = 1; i <= 65534; ++i) {
            if (!engine.SendDisconnect()) {
                return false;
            }
        }
        return true;
    });
    // The peer reads while the sender is still running; otherwise full socket buffers could stall
    // the sends.
    for (int i = 1; i <= 65534; ++i) {
        const auto frame = peer.NextRequest();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->id, i);
    }
    // The sender must be finished before the next request, or a notice could take id 65535.
    ASSERT_TRUE(sender.get());

    auto last = Async([&] { return engine.RequestRegister("201", kLong); });
    EXPECT_EQ(AnswerNext(0).id, 65535);
    EXPECT_EQ(last.get(), 65535);
    auto wrapped = Async([&] { return engine.RequestRegister("201", kLong); });
    // The counter goes from 65535 to 1 and skips 0.
    EXPECT_EQ(AnswerNext(0).id, 1);
    EXPECT_EQ(wrapped.get(), 1);
}

TEST_F(RequestTest, FramesFromSeveralThreadsNeverInterleave) {
    constexpr int kThreads = 4;
    constexpr int kEach = 40;
    std::vector<std::future<bool>> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.push_back(std::async(std::launch::async, [&, t] {
            // One letter per thread marks whose bytes these are. With 255 of them and 200 digits a
            // frame is 470 bytes: 4 + 5 + 4 + 201 + 256.
            const std::string userData(255, static_cast<char>('a' + t));
            bool allAnswered = true;
            for (int i = 0; i < kEach; ++i) {
                // The &= does not short-circuit, so a thread goes on sending after a failure and
                // the peer still gets its 160 requests.
                allAnswered &=
                    engine.RequestMakeCall("201", std::string(200, '5'), userData, kLong) > 0;
            }
            return allAnswered;
        }));
    }
    std::set<std::uint16_t> ids;
    for (int i = 0; i < kThreads * kEach; ++i) {
        const auto request = AnswerNext(0);
        ASSERT_EQ(request.type, RequestMakeCall);
        ASSERT_EQ(request.params.size(), 3u);
        EXPECT_EQ(request.params[1], std::string(200, '5'));
        EXPECT_EQ(request.params[2].size(), 255u);
        // Finding no letter other than the first means that the user data came from a single
        // thread.
        EXPECT_EQ(request.params[2].find_first_not_of(request.params[2][0]), std::string::npos);
        ids.insert(request.id);
    }
    // 160 distinct ids show that concurrent senders do not share one. The count is far too small
    // for the ids to wrap.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kThreads * kEach));
    for (auto& sender : senders) {
        EXPECT_TRUE(sender.get());
    }
}

TEST_F(RequestTest, LostLinkWakesWaitersAtOnceWithFailure) {
    auto result = Async([&] { return engine.RequestMakeCall("201", "300", "", 600000); });
    ASSERT_TRUE(peer.NextRequest());
    peer.CloseClient();
    // The request would wait ten minutes by itself, so being ready within 30 s means that the loss
    // woke it.
    ASSERT_EQ(result.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(result.get(), -1);
    EXPECT_EQ(engine.RequestRegister("201", kLong), -1);
    EXPECT_FALSE(engine.SendDisconnect());
}

TEST_F(RequestTest, MainThreadWaitsInTheLoopUntilTheAnswerOrTheLossWakesIt) {
    // Connecting may already have used the loop's wait, so later counts are taken relative to this
    // one.
    const int connectWaits = loop.ResponsiveWaitCount();
    // From another thread the wait is a plain one: the loop's belongs to the main thread.
    auto elsewhere = Async([&] { return engine.RequestRegister("201", kLong); });
    AnswerNext(0);
    EXPECT_EQ(elsewhere.get(), 1);
    EXPECT_EQ(loop.ResponsiveWaitCount(), connectWaits);

    // The engine was made on this thread, the main one. Each wait would last its minute but
    // for the wake of what ended it.
    struct Case {
        int error;  // -1: the server closes instead of answering
        int expected;
    };
    // Id 1 went to the other thread's request, so the first case succeeds with 2. The closing case
    // must be last because it ends the link.
    const Case cases[] = {{0, 2}, {5, -5}, {-1, -1}};
    for (const Case& c : cases) {
        auto server = std::async(std::launch::async, [&] {
            const auto request = peer.NextRequest();
            // The server holds its answer until the main thread is inside the loop's wait,
            // recognised by its time-out. An earlier answer could leave nothing to wake.
            if (!test::WaitFor([&] { return loop.ResponsiveWaitTimeout() == 60000u; }, 30s) ||
                !request) {
                return false;
            }
            if (c.error < 0) {
                peer.CloseClient();
            } else {
                peer.Send(ResponseFrame(request->id, request->type, c.error));
            }
            return true;
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(engine.RequestMakeCall("201", "300", "", 60000), c.expected) << c.error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << c.error;
        EXPECT_TRUE(server.get()) << c.error;
    }
    // One wait for each case: the main thread did not wait in the loop again after a wake.
    EXPECT_EQ(loop.ResponsiveWaitCount(), connectWaits + 3);
}

TEST(RequestWithoutLinkTest, FailsAtOnceAndSendsNothing) {
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    CEventSelect engine{loop};
    EXPECT_EQ(engine.RequestRegister("201", 600000), -1);
    EXPECT_EQ(engine.RequestListDevices(600000), -1);
    EXPECT_FALSE(engine.SendDisconnect());
    // A failed request must not leave an entry behind for the sweep to find.
    EXPECT_EQ(engine.GetPendingCount(), 0u);
    // No id was used either: a waiter for id 1 finds nothing.
    EXPECT_EQ(engine.ProcessAsyncRequest(1, RequestRegister, 10), 0);
    EXPECT_TRUE(test::LogHas(env,
                             "CEventSelect::ProcessAsyncRequest did not find Request RID: 1, "
                             "RequestType: RequestRegister, timeout: 10\r\n"));
}

}  // namespace
}  // namespace kova
