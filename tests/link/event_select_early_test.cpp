// A connection begun before the engine's first Connect: taken over by a Connect to the same
// server, so that the handshake is not made twice; closed by any other Connect and by the
// engine's shutdown.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "link/early_connection.h"
#include "link/event_select.h"
#include "loopback_peer.h"
#include "message_recorder.h"

namespace kova {
namespace {

class EarlyConnectionTest : public ::testing::Test {
  protected:
    int Connect(test::LoopbackPeer& to) {
        return engine.Connect("127.0.0.1", to.Port(), recorder.Sink(), 30000);
    }
    bool PumpUntilCount(std::size_t n) {
        return test::PumpUntil(loop, [&] { return recorder.messages.size() >= n; });
    }
    // Until the engine delivers an alerting event of connId, whatever came before it.
    bool PumpUntilAlerting(std::int32_t connId) {
        return test::PumpUntil(loop, [&] {
            for (const CCtiMessage& message : recorder.messages) {
                if (message.m_event.m_nType == EventAlerting &&
                    message.m_event.m_nConnId == connId) {
                    return true;
                }
            }
            return false;
        });
    }

    test::TempEnvironment env;
    test::FakeMainLoop loop;
    test::MessageRecorder recorder;
    test::LoopbackPeer peer;
    CEventSelect engine{loop};
};

TEST_F(EarlyConnectionTest, AConnectToTheSameServerTakesItOver) {
    CEarlyConnection early = CEarlyConnection::Begin("127.0.0.1", peer.Port(), CDeadPeerBounds{});
    // The handshake is made before the engine is asked for a connection.
    ASSERT_TRUE(peer.Accept());
    engine.OfferEarlyConnection(std::move(early));

    ASSERT_EQ(Connect(peer), 0);
    ASSERT_TRUE(PumpUntilCount(2));
    EXPECT_EQ(recorder.messages[0].m_nKind, MessageConnect);
    EXPECT_EQ(recorder.messages[1].m_event.m_nType, EventServerConnected);
    // What the server sends on the early connection is what the engine reads.
    peer.Send(test::EventFrame(test::MakeEvent(EventAlerting, 7)));
    ASSERT_TRUE(PumpUntilCount(3));
    EXPECT_EQ(recorder.messages[2].m_event.m_nType, EventAlerting);
    EXPECT_EQ(recorder.messages[2].m_event.m_nConnId, 7);
}

TEST_F(EarlyConnectionTest, AConnectElsewhereClosesItAndMakesItsOwn) {
    test::LoopbackPeer other;
    CDeadPeerBounds quicker;
    quicker.m_nProbeIdleSeconds = 5;
    struct Case {
        const char* name;
        const char* host;
        test::LoopbackPeer* server;
        CDeadPeerBounds bounds;
    };
    const Case cases[] = {
        {"another port", "127.0.0.1", &other, CDeadPeerBounds{}},
        {"the host spelt otherwise", "localhost", &peer, CDeadPeerBounds{}},
        {"other dead-peer bounds", "127.0.0.1", &peer, quicker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.OfferEarlyConnection(CEarlyConnection::Begin(c.host, c.server->Port(), c.bounds));
        ASSERT_TRUE(c.server->Accept());

        ASSERT_EQ(Connect(peer), 0);
        EXPECT_TRUE(c.server->WaitClientClosed()) << "the early connection is left open";
        ASSERT_TRUE(peer.Accept());
        // What the server sends on the engine's own connection is what the engine reads.
        const std::int32_t connId = static_cast<std::int32_t>(&c - cases) + 10;
        peer.Send(test::EventFrame(test::MakeEvent(EventAlerting, connId)));
        EXPECT_TRUE(PumpUntilAlerting(connId));
    }
}

// While it lives, the process can open no more descriptors.
class CNoMoreDescriptors {
  public:
    CNoMoreDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit none = m_saved;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~CNoMoreDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    CNoMoreDescriptors(const CNoMoreDescriptors&) = delete;
    CNoMoreDescriptors& operator=(const CNoMoreDescriptors&) = delete;

  private:
    rlimit m_saved{};
};

TEST_F(EarlyConnectionTest, OneThatCouldNotStartFailsTheConnectForItsServerWithoutASecondTry) {
    CEarlyConnection early;
    const std::string port = peer.Port();
    {
        // Nothing but the attempt in here: a sanitizer's checks open files too.
        const CNoMoreDescriptors full;
        early = CEarlyConnection::Begin("127.0.0.1", port, CDeadPeerBounds{});
    }
    engine.OfferEarlyConnection(std::move(early));
    // As a name that does not resolve would: a second lookup would wait as long again.
    EXPECT_EQ(Connect(peer), -1);
    EXPECT_FALSE(peer.Accept(std::chrono::milliseconds(200)));
    // Only the first Connect: the next one tries for itself.
    ASSERT_EQ(Connect(peer), 0);
    EXPECT_TRUE(peer.Accept());
}

TEST_F(EarlyConnectionTest, ShutdownClosesOneNeverTakenOver) {
    engine.OfferEarlyConnection(CEarlyConnection::Begin("127.0.0.1", peer.Port(), {}));
    ASSERT_TRUE(peer.Accept());
    engine.Shutdown();
    EXPECT_TRUE(peer.WaitClientClosed());
}

}  // namespace
}  // namespace kova
