// The engine's dispatch of received bytes, fed straight into ProcessData: chunk boundaries,
// the class rules, bad frames, and delivery on the main thread in order.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/diagnostic_log.h"
#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using test::Concat;
using test::EventFrame;
using test::Hex;
using test::MakeEvent;

class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No connection: the callback is registered by a Connect that cannot succeed.
        ASSERT_EQ(engine.Connect("127.0.0.1", "0", recorder.Sink(), 1000), -1);
        // The failed Connect leaves the callback in place but no running link, so the engine is
        // started by hand before bytes are fed in.
        ASSERT_TRUE(engine.Start());
    }

    // Runs on the test's own thread in place of the reader. When it returns, the chunk has been
    // worked through and any messages are queued on the loop, so no waiting is needed.
    void Feed(const std::vector<std::uint8_t>& bytes) {
        engine.ProcessData(bytes.data(), bytes.size());
    }

    // Returns the total since the list was last cleared, not the number this call added. A test
    // that feeds twice must clear in between or expect the sum.
    std::size_t Delivered() {
        loop.RunPending();
        return recorder.messages.size();
    }

    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    // Declared after the loop and the recorder, so it is destroyed before them.
    CEventSelect engine{loop};
};

TEST_F(DispatchTest, EventsOfOneChunkArriveInOrderOnTheMainThreadAsDecoded) {
    CCtiEvent alerting = MakeEvent(EventAlerting, 5);
    // Each field gets a value of its own, so a field decoded from the wrong place or left out
    // breaks the comparison of whole events.
    alerting.m_nPrevConnId = 4;
    alerting.m_nCause = Redirected;
    alerting.m_strOtherDN = "300";
    alerting.m_strCalledId = "201";
    alerting.m_strDigits = "12";
    alerting.m_strAgentId = "a7";
    alerting.m_nRequestId = 9;
    const CCtiEvent connected = MakeEvent(EventConnected, 5);
    Feed(Concat({EventFrame(alerting), EventFrame(connected)}));

    ASSERT_EQ(Delivered(), 2u);
    EXPECT_EQ(recorder.messages[0].m_nKind, MessageEvent);
    EXPECT_EQ(recorder.messages[0].m_event, alerting);
    EXPECT_EQ(recorder.messages[1].m_event, connected);
    for (const auto& id : recorder.threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(DispatchTest, EventSplitOverChunksIsPostedWhenItsLastByteArrives) {
    const auto frame = EventFrame(MakeEvent(EventAlerting, 5));
    // The cuts fall inside the marker (1), inside the length (3), between header and body (4) and
    // just before the last byte. Each is a different point at which the decoder must keep what it
    // has and wait.
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{4}, frame.size() - 1}) {
        recorder.messages.clear();
        Feed({frame.begin(), frame.begin() + static_cast<long>(cut)});
        EXPECT_EQ(Delivered(), 0u) << "cut at " << cut;
        Feed({frame.begin() + static_cast<long>(cut), frame.end()});
        EXPECT_EQ(Delivered(), 1u) << "cut at " << cut;
    }
}

TEST_F(DispatchTest, EveryByteInItsOwnChunkStillGivesEveryEventInOrder) {
    std::vector<std::uint8_t> stream;
    for (int connId = 1; connId <= 20; ++connId) {
        const auto frame = EventFrame(MakeEvent(EventAlerting, connId));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    for (const std::uint8_t byte : stream) {
        engine.ProcessData(&byte, 1);
    }
    ASSERT_EQ(Delivered(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(recorder.messages[static_cast<std::size_t>(i)].m_event.m_nConnId, i + 1);
    }
}

TEST_F(DispatchTest, ClassesOtherThanEventsAndAnswersAreIgnored) {
    // Classes 0, 3 and 9 carry nothing for the client; the events around them still count.
    Feed(Concat({EventFrame(MakeEvent(EventAlerting, 1)), Hex("A5 A5 03 00 01 00 00"),
                 Hex("A5 A5 05 00 01 00 03 07 07"), Hex("A5 A5 03 00 02 00 09"),
                 EventFrame(MakeEvent(EventCleared, 1))}));
    // The class is the third byte of the body, behind the two-byte id. The middle frame has length
    // 5: id 1, class 3 and two bytes of payload, which must be skipped along with it.
    ASSERT_EQ(Delivered(), 2u);
    EXPECT_EQ(recorder.Types(), (std::vector<int>{EventAlerting, EventCleared}));
}

TEST_F(DispatchTest, LinkMadeEventsFromTheServerAreDroppedWithOneLogLineEach) {
    // Only the link knows when it is made or lost; the events around them still count.
    Feed(Concat({EventFrame(MakeEvent(EventAlerting, 1)),
                 EventFrame(MakeEvent(EventServerConnected, 0)),
                 EventFrame(MakeEvent(EventServerDisconnected, 0)),
                 EventFrame(MakeEvent(EventCleared, 1))}));
    ASSERT_EQ(Delivered(), 2u);
    EXPECT_EQ(recorder.Types(), (std::vector<int>{EventAlerting, EventCleared}));
    const std::string log = test::LogText(env);
    for (const int type : {EventServerConnected, EventServerDisconnected}) {
        const std::string line = "Dropped event type " + std::to_string(type) + " from the server";
        const auto at = log.find(line);
        ASSERT_NE(at, std::string::npos) << log;
        // Searching on from just behind the first hit proves that the line was written once,
        // though the frame is dropped silently for the main thread.
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    }
}

// A frame the client cannot read is dropped on its own; the event behind it arrives at once,
// without waiting for the server to send more.
TEST_F(DispatchTest, AFrameThatCannotBeReadHoldsUpNoFrameBehindIt) {
    // The A5 frame repeats the marker inside its body, so a decoder that looked for markers there
    // would lose its place. The empty body has no class byte at all and is the one case that
    // raises an exception, hence the one that is logged.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bad;
        bool logged;
    } cases[] = {
        {"class above nine", Hex("A5 A5 03 00 00 00 0C"), false},
        {"class A5", Hex("A5 A5 03 00 A5 A5 A5"), false},
        {"empty body", Hex("A5 A5 00 00"), true},
    };
    for (const auto& c : cases) {
        recorder.messages.clear();
        // Starts each case with an empty log, so a line from an earlier case cannot count for this
        // one.
        DeleteLogFile();
        // Two bad frames in a row also show that dropping the first leaves the decoder ready for
        // another bad one.
        Feed(Concat({c.bad, c.bad, EventFrame(MakeEvent(EventAlerting, 3))}));
        ASSERT_EQ(Delivered(), 1u) << c.what;
        EXPECT_EQ(recorder.messages[0].m_event.m_nConnId, 3) << c.what;
        const std::string log = test::LogText(env);
        const auto at = log.find("CEventSelect.ProcessData() exception. ");
        EXPECT_EQ(at != std::string::npos, c.logged) << c.what << log;
        if (at != std::string::npos) {
            const std::string line = log.substr(at, log.find("\r\n", at) - at);
            // Index 2 is where the class byte would be, and a body of length 0 ends before it.
            EXPECT_NE(line.find("Out of range : index : 2 : size : "), std::string::npos) << line;
        }
    }
}

TEST_F(DispatchTest, ShortEventsAreDroppedAndLongOnesDecodeWithZeros) {
    // 17 bytes of event body: nothing; 18 bytes: the connection id keeps three bytes.
    Feed(Concat({Hex("A5 A5 11 00 00 00 02 07 00 00 00 00 00 00 00 00 00 00 00 00 00"),
                 Hex("A5 A5 12 00 00 00 02 07 00 00 00 00 00 00 00 00 00 00 00 11 22 33"),
                 Hex("A5 A5 FF FF 00 00 02 08")}));
    ASSERT_EQ(Delivered(), 1u);
    EXPECT_EQ(recorder.messages[0].m_event.m_nType, EventAlerting);
    // The 18-byte body ends with 11 22 33, the low three bytes of the id. The missing fourth is
    // read as zero, which gives 0x00332211.
    EXPECT_EQ(recorder.messages[0].m_event.m_nConnId, 0x332211);

    // The 64 KiB frame announced last completes with its body; its huge text lengths only
    // read zeros, and the event after it still arrives.
    std::vector<std::uint8_t> rest(65535 - 4, 0xFF);
    Feed(Concat({rest, EventFrame(MakeEvent(EventCleared, 9))}));
    // Three in total: the event counted above, the huge one and the one after it.
    ASSERT_EQ(Delivered(), 3u);
    EXPECT_EQ(recorder.messages[1].m_event.m_nType, EventConnected);
    EXPECT_EQ(recorder.messages[2].m_event.m_nConnId, 9);
}

TEST_F(DispatchTest, GarbageBetweenFramesLosesNoEvent) {
    // Both pieces of garbage hold a single A5 followed by another value. That is half a marker,
    // and the decoder must give it up without skipping the real A5 A5 behind it.
    Feed(Concat({Hex("00 11 A5 00 FF"), EventFrame(MakeEvent(EventAlerting, 1)), Hex("A5 7E"),
                 EventFrame(MakeEvent(EventCleared, 1))}));
    ASSERT_EQ(Delivered(), 2u);
    EXPECT_EQ(recorder.Types(), (std::vector<int>{EventAlerting, EventCleared}));
}

TEST_F(DispatchTest, AnswerNobodyWaitsForIsLoggedAndDropped) {
    // No request was made, so id 7 matches nothing. The answer must not turn into a message for
    // the handler either.
    Feed(test::ResponseFrame(7, RequestRegister, 0));
    EXPECT_EQ(Delivered(), 0u);
    EXPECT_TRUE(test::LogHas(env, "No request found using FindRequest"));
}

TEST_F(DispatchTest, NothingIsDeliveredAfterShutdown) {
    // Queued but not yet delivered, as the loop has not run: Shutdown has to drop it.
    Feed(EventFrame(MakeEvent(EventAlerting, 1)));
    engine.Shutdown();
    EXPECT_EQ(Delivered(), 0u);
    EXPECT_TRUE(test::LogHas(env, "CEventSelect::~CEventSelect()"));
    // Shutdown is final, so an engine that was shut down cannot be started again.
    EXPECT_FALSE(engine.Start());
}

}  // namespace
}  // namespace kova
