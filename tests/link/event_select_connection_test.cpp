// The engine's connection over a loopback peer: connecting and its failures, the server's
// close and what the main thread sees of it, replacing a connection, the keep-alive and
// shutting down.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <stdexcept>

#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

using namespace std::chrono_literals;
using test::EventFrame;
using test::MakeEvent;
using test::ToHex;

// Milliseconds. For these tests it is a ceiling and not a wait: a connect that succeeds or is
// refused comes back long before it.
constexpr std::uint32_t kLong = 10000;

// A loopback port that refuses connections for as long as the object lives: bound, so that no
// other test running at the same time can take it, but not listening.
class CRefusingPort {
  public:
    CRefusingPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        // Zeroed, so sin_port is 0 and bind lets the kernel choose a free port. getsockname then
        // writes the chosen port back into the same structure.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: getsockname can report a port only once bind has assigned one, and
        // the short circuit skips it when an earlier step failed.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot bind a loopback port");
        }
        // The port comes back in network byte order. Without ntohs, port 8080 (0x1F90) would read
        // as 36895 (0x901F) on a little-endian machine.
        m_strPort = std::to_string(ntohs(address.sin_port));
    }
    // Closing the descriptor gives the port back, so the object has to outlive every connect that
    // relies on the refusal.
    ~CRefusingPort() { ::close(m_fd); }
    // A copy would hold the same descriptor, and the first of the two to be destroyed would
    // release the port under the other.
    CRefusingPort(const CRefusingPort&) = delete;
    CRefusingPort& operator=(const CRefusingPort&) = delete;

    const std::string& Port() const { return m_strPort; }

  private:
    int m_fd;
    std::string m_strPort;
};

class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Notes how many messages had been delivered at the moment the sink closed. That turns the
        // order of delivery and close into a number a test can compare: an entry of 4 means the
        // close came after the fourth message.
        engine.SetSinkClosedObserver(
            [this] { recorder.closesAfter.push_back(recorder.messages.size()); });
    }

    int Connect(test::LoopbackPeer& to) {
        return engine.Connect("127.0.0.1", to.Port(), recorder.Sink(), kLong);
    }

    // Compares with >=, so a message more than expected does not make the wait fail. Tests that
    // care about extra messages compare the whole list of types afterwards.
    bool PumpUntilCount(std::size_t n) {
        return test::PumpUntil(loop, [&] { return recorder.messages.size() >= n; });
    }

    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    test::LoopbackPeer peer;
    // Declared last and so destroyed first, while the loop it refers to and the recorder its
    // callbacks write to still exist.
    CEventSelect engine{loop};
};

TEST_F(ConnectionTest, ConnectPostsMessageConnectThenServerConnected) {
    ASSERT_EQ(Connect(peer), 0);
    EXPECT_TRUE(engine.IsConnected());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PumpUntilCount(2));
    EXPECT_EQ(recorder.messages[0].m_nKind, MessageConnect);
    // The connect message carries no event data, so its event must equal a default-constructed
    // one.
    EXPECT_EQ(recorder.messages[0].m_event, CCtiEvent{});
    EXPECT_EQ(recorder.messages[1].m_nKind, MessageEvent);
    EXPECT_EQ(recorder.messages[1].m_event.m_nType, EventServerConnected);
    EXPECT_NE(recorder.messages[1].m_event.m_tTimestamp, 0);
    EXPECT_EQ(recorder.messages[1].m_event.m_nRequestId, 0);
}

TEST_F(ConnectionTest, FailedConnectReturnsAtOnceAndPostsNothing) {
    // A port nobody listens on.
    const CRefusingPort refusing;
    const std::string closedPort = refusing.Port();
    struct Case {
        const char* host;
        std::string port;
    };
    // The first six ports must be refused as text: above 65535, zero, negative, trailing letter,
    // empty and leading space. The empty host comes with a port that does listen, so that failure
    // can be due to the host alone. The last case is well formed and fails because the connection
    // is refused.
    const Case cases[] = {{"127.0.0.1", "70000"}, {"127.0.0.1", "0"},       {"127.0.0.1", "-1"},
                          {"127.0.0.1", "80x"},   {"127.0.0.1", ""},        {"127.0.0.1", " 80"},
                          {"", peer.Port()},      {"127.0.0.1", closedPort}};
    for (const Case& c : cases) {
        // Each would take the whole minute if it waited for the time-out.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(engine.Connect(c.host, c.port, recorder.Sink(), 60000), -1)
            << c.host << ":" << c.port;
        // Half of the 60000 ms time-out leaves room for a slow machine, yet still catches an
        // attempt that sat the time-out out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 30s) << c.host << ":" << c.port;
        EXPECT_FALSE(engine.IsConnected());
    }
    // Messages reach the recorder when the loop runs. Without this call the list would be empty
    // even if a failed attempt had posted something.
    loop.RunPending();
    EXPECT_TRUE(recorder.messages.empty());
    // After all that, a good Connect works.
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(PumpUntilCount(2));
}

// Entries of a /proc/self folder: open descriptors, or threads.
std::size_t CountEntries(const char* folder) {
    // The count includes "." and "..", and for the descriptor folder also the one opendir holds
    // while reading. With 10 descriptors open it gives 13. The surplus is the same in each call,
    // so compare two counts and do not read one as an absolute number.
    std::size_t n = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (::readdir(dir) != nullptr) {
            ++n;
        }
        ::closedir(dir);
    }
    return n;
}

TEST_F(ConnectionTest, TimedOutConnectIsAbandonedAndNeverCompletesLater) {
    test::StalledListener full;
    // The 200 ms must run out here: the listener has no room, so the attempt is neither accepted
    // nor refused.
    EXPECT_EQ(engine.Connect("127.0.0.1", full.Port(), recorder.Sink(), 200), -1);
    EXPECT_FALSE(engine.IsConnected());
    // Room again: an attempt still alive would now get through when its SYN is sent again.
    ASSERT_TRUE(full.Accept());
    // The Accept before this took a connection that had been filling the listener, which made
    // room. TCP first repeats an unanswered SYN after about a second, so three seconds are enough
    // for a leftover attempt to show up.
    EXPECT_FALSE(full.Accept(3s));
    loop.RunPending();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ConnectionTest, FailedAttemptsLeaveNoDescriptorOrThreadBehind) {
    const CRefusingPort refusing;
    const std::string closedPort = refusing.Port();
    // One good connection first, so that the timer thread already runs.
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    peer.CloseClient();
    // The close of the good link has to be finished before anything is counted, or its descriptor
    // and thread could vanish between the two counts and hide a leak.
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return engine.GetSinkCloseCount() == 1; }));
    // One failure ahead of the counting puts whatever a first failed attempt sets up for good into
    // the baseline.
    ASSERT_EQ(engine.Connect("127.0.0.1", closedPort, recorder.Sink(), kLong), -1);
    const std::size_t descriptors = CountEntries("/proc/self/fd");
    const std::size_t threads = CountEntries("/proc/self/task");
    // Repetition makes a leak plain: one descriptor lost in each attempt would leave the count 50
    // too high.
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(engine.Connect("127.0.0.1", closedPort, recorder.Sink(), kLong), -1);
    }
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors);
    EXPECT_EQ(CountEntries("/proc/self/task"), threads);
}

TEST_F(ConnectionTest, ServerCloseDeliversDisconnectedBeforeTheSinkClosesAndReconnectWorks) {
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    peer.Send(EventFrame(MakeEvent(EventAlerting, 1)));
    peer.CloseClient();
    // The event and the close may reach the client together. Waiting for the sink's close, the
    // last step, means the list compared next is complete.
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return engine.GetSinkCloseCount() == 1; }));
    EXPECT_EQ(recorder.Types(),
              (std::vector<int>{-1, EventServerConnected, EventAlerting, EventServerDisconnected}));
    // One close, with four messages delivered by then: the handler has seen the disconnect before
    // its sink goes away. In the list of types, -1 stands for the connect message, which has no
    // event type.
    EXPECT_EQ(recorder.closesAfter, std::vector<std::size_t>{4});
    EXPECT_FALSE(engine.IsConnected());

    // A new Connect opens a new sink and events flow again.
    recorder.messages.clear();
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    peer.Send(EventFrame(MakeEvent(EventAlerting, 2)));
    ASSERT_TRUE(PumpUntilCount(3));
    EXPECT_EQ(recorder.Types(), (std::vector<int>{-1, EventServerConnected, EventAlerting}));
    EXPECT_EQ(recorder.messages[2].m_event.m_nConnId, 2);
    // The count runs over the engine's whole life, so it still shows the first link's close and
    // proves that the second sink is open.
    EXPECT_EQ(engine.GetSinkCloseCount(), 1u);
}

TEST_F(ConnectionTest, ServerClosingMidFrameIsOneDisconnectAndTheNextLinkStartsClean) {
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    const auto frame = EventFrame(MakeEvent(EventAlerting, 1));
    // Ten bytes are the two marker bytes, the two length bytes and six bytes of body, so the
    // reader knows the length and is still waiting for the rest when the link ends.
    peer.Send({frame.begin(), frame.begin() + 10});
    peer.CloseClient();
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return engine.GetSinkCloseCount() == 1; }));
    EXPECT_EQ(recorder.Count(EventServerDisconnected), 1u);

    // The half frame of the old link must not swallow the first bytes of the new one.
    recorder.messages.clear();
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    peer.Send(EventFrame(MakeEvent(EventCleared, 2)));
    ASSERT_TRUE(PumpUntilCount(3));
    EXPECT_EQ(recorder.messages[2].m_event, MakeEvent(EventCleared, 2));
}

TEST_F(ConnectionTest, ConnectReplacesTheConnectionQuietly) {
    test::LoopbackPeer second;
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    const auto frame = EventFrame(MakeEvent(EventAlerting, 1));
    peer.Send({frame.begin(), frame.begin() + 10});
    // Both messages of the first link must be out before it is replaced, otherwise the five
    // expected below might not all appear.
    ASSERT_TRUE(PumpUntilCount(2));

    ASSERT_EQ(Connect(second), 0);
    EXPECT_TRUE(peer.WaitClientClosed());
    ASSERT_TRUE(second.Accept());
    second.Send(EventFrame(MakeEvent(EventCleared, 2)));
    ASSERT_TRUE(PumpUntilCount(5));
    // No EventServerDisconnected stands between the two connects: a link the client replaces
    // itself is not reported as lost, and the sink stays open.
    EXPECT_EQ(recorder.Types(),
              (std::vector<int>{-1, EventServerConnected, -1, EventServerConnected, EventCleared}));
    EXPECT_EQ(recorder.messages[4].m_event.m_nConnId, 2);
    EXPECT_EQ(engine.GetSinkCloseCount(), 0u);
}

TEST_F(ConnectionTest, KeepAliveGoesOutEveryPeriodWithIdZero) {
    // The first period is the sweep's, set to an hour to keep it out of the test. The second is
    // the keep-alive's, short enough for three frames to arrive quickly.
    engine.SetTimerPeriods(3600000, 20);
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    for (int i = 0; i < 3; ++i) {
        const auto frame = peer.NextFrame();
        ASSERT_TRUE(frame);
        // Marker A5 A5, length 3 with the low byte first, id 0 in two bytes, then the class byte
        // 0A.
        EXPECT_EQ(ToHex(*frame), "A5 A5 03 00 00 00 0A");
    }
}

TEST_F(ConnectionTest, ResetLinkGivesOneDisconnectHoweverManyKeepAlivesFollow) {
    engine.SetTimerPeriods(3600000, 10);
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    // A keep-alive that has arrived proves the timer is sending, so more sends will run into the
    // reset link.
    ASSERT_TRUE(peer.NextFrame());
    peer.ResetClient();
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return engine.GetSinkCloseCount() == 1; }));
    // Many keep-alive periods later there is still only the one.
    EXPECT_FALSE(test::PumpUntil(
        loop, [&] { return recorder.Count(EventServerDisconnected) > 1; }, 300ms));
    EXPECT_EQ(recorder.Count(EventServerDisconnected), 1u);
    EXPECT_FALSE(engine.IsConnected());
}

TEST_F(ConnectionTest, StalledLinkClosesOnceWhenSendsCannotGoOut) {
    // A server that stops reading: once the socket's buffers are full nothing goes out.
    test::LoopbackPeer stalled(4096);
    engine.SetTimerPeriods(3600000, 10);
    ASSERT_EQ(Connect(stalled), 0);
    ASSERT_TRUE(stalled.Accept());
    // Sends until one fails. The peer reads nothing, so the buffers on both sides fill up and the
    // loop ends by itself.
    while (engine.SendDisconnect()) {
    }
    ASSERT_TRUE(test::PumpUntil(
        loop, [&] { return engine.GetSinkCloseCount() == 1; }, 60s));
    EXPECT_FALSE(test::PumpUntil(
        loop, [&] { return recorder.Count(EventServerDisconnected) > 1; }, 300ms));
    EXPECT_EQ(recorder.Count(EventServerDisconnected), 1u);
    EXPECT_TRUE(stalled.WaitClientClosed(60s));
}

TEST_F(ConnectionTest, ShutdownClosesTheLinkWakesWaitersAndEndsTheEngine) {
    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(peer.Accept());
    auto waiter =
        std::async(std::launch::async, [&] { return engine.RequestRegister("201", 600000); });
    // Waits until the request has reached the server. Shutting down earlier could make it fail
    // before it ever waited, and the wake-up would go untested.
    ASSERT_TRUE(peer.NextRequest());
    engine.Shutdown();
    // Thirty seconds against the request's own ten minutes: being ready by now means Shutdown woke
    // it.
    ASSERT_EQ(waiter.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), -1);
    EXPECT_TRUE(peer.WaitClientClosed());
    // The text names the destructor, but Shutdown writes it: the engine object still exists here.
    EXPECT_TRUE(test::LogHas(env, "CEventSelect::~CEventSelect()\r\n"));
    EXPECT_EQ(Connect(peer), -1);
    engine.Shutdown();  // a second time changes nothing

    // What was still queued for the main thread is not delivered any more.
    loop.RunPending();
    // The loop has not run since Connect, so the two messages of that connect were still queued
    // when Shutdown came.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ConnectionTest, HandlerMayReconnectFromInsideTheCallback) {
    struct Context {
        CEventSelect* engine;
        test::LoopbackPeer* next;
        test::MessageRecorder recorder;
        // Connect gives 0 or -1 in these tests, so a remaining -2 tells that the handler never
        // tried.
        int reconnect = -2;
    } context{&engine, nullptr, {}};
    test::LoopbackPeer second;
    context.next = &second;
    Context* self = &context;
    ASSERT_EQ(engine.Connect(
                  "127.0.0.1", peer.Port(),
                  [self](const CCtiMessage& message) {
                      self->recorder.Record(message);
                      if (message.m_event.m_nType == EventServerDisconnected) {
                          // Runs while the loop is still delivering the old link's last message,
                          // so Connect must cope with being entered from its own callback. The new
                          // link gets a plain recorder sink, so losing it would not start another
                          // reconnect.
                          self->reconnect = self->engine->Connect("127.0.0.1", self->next->Port(),
                                                                  self->recorder.Sink(), kLong);
                      }
                  },
                  kLong),
              0);
    ASSERT_TRUE(peer.Accept());
    peer.CloseClient();
    // Three messages come from the first link and two from the one made inside the handler.
    ASSERT_TRUE(test::PumpUntil(loop, [&] { return context.recorder.messages.size() >= 5; }));
    EXPECT_EQ(context.reconnect, 0);
    EXPECT_EQ(context.recorder.Types(),
              (std::vector<int>{-1, EventServerConnected, EventServerDisconnected, -1,
                                EventServerConnected}));
    EXPECT_TRUE(second.Accept());
}

}  // namespace
}  // namespace kova
