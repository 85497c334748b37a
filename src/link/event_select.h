// CEventSelect, the link engine: owns the connection to the telephony server and its reader
// thread, sends requests and waits for their answers, and hands every event to the main
// thread through the main loop. One engine per process, shut down before static destruction.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/periodic_timer.h"
#include "link/cti_link.h"
#include "link/cti_message.h"
#include "link/early_connection.h"
#include "link/message_backlog.h"
#include "link/message_buffer.h"
#include "link/message_sink.h"
#include "link/pending_requests.h"
#include "link/wire_codec.h"
#include "platform/link_socket.h"
#include "ports/main_loop.h"
#include "ports/session_ending.h"

namespace kova {

class CEventSelect : public ICtiLink, public ISessionEnding, private ISinkReceiver {
  public:
    // Runs on the main thread for every message; the message is freed when it returns, so
    // it must not be kept.
    using Callback = ICtiLink::Callback;

    static constexpr std::uint32_t kSweepPeriodMs = 20000;
    static constexpr std::uint32_t kKeepAlivePeriodMs = 120000;
    static constexpr std::uint32_t kRequestTimeoutMs = 2000;
    static constexpr std::uint32_t kConnectTimeoutMs = 20000;
    static constexpr std::size_t kReceiveBufferSize = 4096;

    // Constructed on the main thread: a request sent from it waits through the main loop.
    explicit CEventSelect(IMainLoop& loop);
    CEventSelect(const CEventSelect&) = delete;
    CEventSelect& operator=(const CEventSelect&) = delete;
    // Shuts down if that was not done yet.
    ~CEventSelect() override;

    // Periods of the sweep and keep-alive timers for the next Connect. The sweep runs from
    // the first Connect until Shutdown, whatever the connections do meanwhile.
    void SetTimerPeriods(std::uint32_t sweepMs, std::uint32_t keepAliveMs);
    // How soon the sockets of the next Connect give up on a server that went silent.
    void SetDeadPeerBounds(const CDeadPeerBounds& bounds);
    // How many messages may wait for the main thread before the reader stops reading.
    void SetBacklogLimit(std::size_t limit) { m_backlog->SetLimit(limit); }

    // Replaces any connection (quietly: nothing is posted for the old one), then connects to
    // host's first IPv4 address and port (a whole decimal number 1-65535). 0 once connected
    // within timeoutMs; -1 otherwise, leaving nothing behind. Main thread; it waits through
    // the loop's responsive wait, so the windows paint while nothing else reaches the core.
    int Connect(const std::string& hostName, const std::string& port, Callback callback,
                std::uint32_t timeoutMs) override;
    bool IsConnected() const;
    // The next Connect takes early over when it is for the same host, port and dead-peer
    // bounds; any other Connect closes it. Main thread, before that Connect.
    void OfferEarlyConnection(CEarlyConnection early);
    // Any thread: the attempt in progress and every later one fail at once, as on a
    // time-out. For the end of the session, which must not wait for a server that does
    // not answer.
    void AbortConnect();
    void OnSessionEnding() override { AbortConnect(); }

    // Sends a built request and waits for its answer (on the main thread through the loop's
    // responsive wait, elsewhere plainly). Returns the request id when answered
    // with no error or not answered within timeoutMs; minus the server's error code when it
    // refused; -1 when there is no connection, the send failed or the link closed while
    // waiting. The named requests (ICtiLink) return -1 as well when a parameter broke its
    // rules.
    int SendRequest(const CRequest& request, std::uint32_t timeoutMs) override;

    // Waits for the answer to a request already sent (the tail of SendRequest).
    int ProcessAsyncRequest(std::uint16_t requestId, int requestType, std::uint32_t timeoutMs);

    // The client is leaving. True when the notice was handed to the socket whole; no wait.
    bool SendDisconnect() override;

    // Opens the sink (the hidden window's stand-in) unless one is open; Connect does this.
    bool Start();

    // Reader thread: frames the chunk and dispatches every complete frame, under the
    // engine's lock. Public so that other byte sources (tests, fuzzing) can feed it.
    void ProcessData(const std::uint8_t* bytes, std::size_t count);

    // Timers stopped (waiting for running ticks), socket closed, reader joined, waiters
    // woken, deliveries stopped. Idempotent; later operations fail.
    void Shutdown();

    // For tests and diagnostics: sinks closed so far, and an observer told of each close on
    // the main thread (after every message posted before the close).
    std::uint32_t GetSinkCloseCount() const;
    void SetSinkClosedObserver(std::function<void()> observer);
    std::size_t GetPendingCount() const { return m_pending.GetCount(); }
    std::size_t GetBacklogCount() const { return m_backlog->GetCount(); }
    std::size_t GetBacklogPeak() const { return m_backlog->GetPeak(); }

  protected:
    // Main thread: hands the message to the registered callback.
    virtual void OnMessage(const CCtiMessage* message);

  private:
    // One connection attempt and, once made, the connection.
    struct CConnection {
        enum class State { Connecting, Connected, Failed, Abandoned };
        std::unique_ptr<CLinkSocket> m_socket;
        State m_state = State::Connecting;        // under m_stateLock
        bool m_bMade = false;                     // under m_stateLock: it reached Connected
        std::atomic<bool> m_bStopReading{false};  // its reader ends, also while paused
    };
    using ConnectionPtr = std::shared_ptr<CConnection>;

    void OnSinkMessage(const CCtiMessage& message) override;
    void OnSinkClosed() override;

    void ReaderLoop(const ConnectionPtr& connection);
    // False when the attempt was given up meanwhile.
    bool OnConnect(const ConnectionPtr& connection);
    void OnConnectFailed(const ConnectionPtr& connection);
    // The connection is lost (the server closed it, a receive or send failed): posts
    // EventServerDisconnected and the sink's close, once per connection.
    void OnClose(const ConnectionPtr& connection);
    // Ends the current connection without posting anything; joins its reader.
    void TearDown();
    void StopReading(const ConnectionPtr& connection);

    ConnectionPtr CurrentConnection() const;
    // Under the send lock, whole. False when it did not go out; a broken stream closes the
    // connection.
    bool SendFrame(const ConnectionPtr& connection, const CByteArray& frame,
                   std::uint32_t timeoutMs);

    // One frame taken from the framer, by its class. Throws when the frame cannot be read.
    void DispatchFrame(const CByteArray& frame);
    void HandleResponse(const CByteArray& body);
    void HandleEvent(const CByteArray& body);
    // Under m_stateLock.
    void PostLocked(std::unique_ptr<CCtiMessage> message);
    void PostLinkEventLocked(int eventType);

    void Sweep();
    void KeepAlive();

    IMainLoop& m_loop;
    const std::shared_ptr<CSinkGate> m_gate;
    const std::shared_ptr<CMessageBacklog> m_backlog = std::make_shared<CMessageBacklog>();

    // Guards the connection, the reader thread object, the sink and the periods. Whoever
    // ends an attempt wakes the loop's responsive wait.
    mutable std::mutex m_stateLock;
    ConnectionPtr m_connection;
    std::thread m_reader;
    std::shared_ptr<CMessageSink> m_sink;
    std::uint32_t m_nSweepPeriodMs = kSweepPeriodMs;
    std::uint32_t m_nKeepAlivePeriodMs = kKeepAlivePeriodMs;
    CDeadPeerBounds m_deadPeerBounds;
    CEarlyConnection m_early;  // under m_lifecycleLock
    bool m_bShutDown = false;
    bool m_bConnectAborted = false;

    // Under m_lifecycleLock: the period the sweep runs with, 0 before the first Connect.
    std::uint32_t m_nSweepRunningMs = 0;

    // Serialises Connect and Shutdown against each other.
    std::mutex m_lifecycleLock;

    // The engine's lock: framing and dispatch.
    std::mutex m_processLock;
    CMessageBuffer m_framer{"msgbuferr.log", "."};

    // One frame on the wire at a time, whoever sends it.
    std::mutex m_sendLock;

    const std::thread::id m_mainThread = std::this_thread::get_id();
    CPendingRequests m_pending{[this] { m_loop.WakeWait(); }};

    mutable std::mutex m_callbackLock;
    Callback m_callback;
    std::function<void()> m_sinkClosedObserver;
    std::uint32_t m_nSinkCloses = 0;

    CMemberTimer<CEventSelect> m_sweepTimer{this, &CEventSelect::Sweep};
    CMemberTimer<CEventSelect> m_keepAliveTimer{this, &CEventSelect::KeepAlive};
};

}  // namespace kova
