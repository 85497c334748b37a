// The link engine's connection: connecting, the reader thread, the connection's loss, the
// timers, the sink and shutting down.
#include "link/event_select.h"

#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/catcher.h"
#include "foundation/diagnostic_log.h"
#include "link/port_number.h"

namespace kova {

// Runs one link at a time, held in a CConnection that is shared between Connect and a reader
// thread started for it. Connect ends the old link, starts the reader and waits until the reader
// moves the state off Connecting. From then on the reader feeds received bytes to ProcessData, and
// messages travel through the sink to OnSinkMessage and the callback. The state lock decides which
// connection is current: a thread whose connection no longer equals m_connection knows it was
// replaced or already closed. The reader is joined with the state lock free, because it needs that
// lock to finish.
CEventSelect::CEventSelect(IMainLoop& loop)
    : m_loop(loop), m_gate(std::make_shared<CSinkGate>(static_cast<ISinkReceiver&>(*this))) {}

CEventSelect::~CEventSelect() {
    // Destroying a std::thread that is still joinable terminates the process, so the reader must
    // be joined before the members go.
    Shutdown();
}

void CEventSelect::SetTimerPeriods(std::uint32_t sweepMs, std::uint32_t keepAliveMs) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_nSweepPeriodMs = sweepMs;
    m_nKeepAlivePeriodMs = keepAliveMs;
}

void CEventSelect::SetDeadPeerBounds(const CDeadPeerBounds& bounds) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_deadPeerBounds = bounds;
}

void CEventSelect::AbortConnect() {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_bConnectAborted = true;
    }
    // The flag is set before the wake, so the condition Connect is waiting on sees it when it is
    // evaluated again.
    m_loop.WakeWait();
}

int CEventSelect::Connect(const std::string& hostName, const std::string& port, Callback callback,
                          std::uint32_t timeoutMs) {
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    CDeadPeerBounds bounds;
    std::uint32_t sweepMs = 0;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_bShutDown || m_bConnectAborted) {
            return -1;
        }
        bounds = m_deadPeerBounds;
        sweepMs = m_nSweepPeriodMs;
    }
    // On a steady schedule from the first attempt: reconnects must not put it off.
    if (m_nSweepRunningMs != sweepMs) {
        m_sweepTimer.Start(sweepMs);
        m_nSweepRunningMs = sweepMs;
    }
    TearDown();
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        m_callback = std::move(callback);
    }
    {
        // A half frame of the old connection must not swallow the new one's first bytes.
        std::lock_guard<std::mutex> guard(m_processLock);
        m_framer.Reset();
    }
    Start();

    std::optional<std::unique_ptr<CLinkSocket>> early = m_early.Take(hostName, port, bounds);
    std::unique_ptr<CLinkSocket> socket =
        early ? std::move(*early) : CLinkSocket::StartConnect(hostName, ParsePort(port), bounds);
    if (!socket) {
        return -1;
    }
    auto connection = std::make_shared<CConnection>();
    connection->m_socket = std::move(socket);

    std::uint32_t keepAliveMs = 0;
    bool made = false;
    bool current = false;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        try {
            m_reader = std::thread([this, connection] { ReaderLoop(connection); });
        } catch (const std::system_error&) {
            return -1;
        }
        m_connection = connection;
    }
    // The windows paint meanwhile; the new connection's messages wait until Connect returns.
    m_loop.WaitResponsive(
        [&] {
            std::lock_guard<std::mutex> guard(m_stateLock);
            return connection->m_state != CConnection::State::Connecting || m_bConnectAborted;
        },
        timeoutMs);
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // A link made and already lost was still made: its connect and disconnect events
        // are on their way, so the caller is told it connected.
        made = connection->m_bMade;
        current = m_connection == connection;
        if (connection->m_state == CConnection::State::Connecting) {
            // No late connection the caller does not know of.
            connection->m_state = CConnection::State::Abandoned;
        }
        keepAliveMs = m_nKeepAlivePeriodMs;
    }
    if (!made) {
        TearDown();
        return -1;
    }
    if (current) {
        m_keepAliveTimer.Start(keepAliveMs);
    }
    return 0;
}

void CEventSelect::OfferEarlyConnection(CEarlyConnection early) {
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    m_early = std::move(early);
}

bool CEventSelect::IsConnected() const {
    return CurrentConnection() != nullptr;
}

CEventSelect::ConnectionPtr CEventSelect::CurrentConnection() const {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // m_connection is already set during the attempt, so the state must be checked too. The
    // returned pointer keeps the socket object alive after the lock is released.
    if (m_connection && m_connection->m_state == CConnection::State::Connected) {
        return m_connection;
    }
    return nullptr;
}

void CEventSelect::ReaderLoop(const ConnectionPtr& connection) {
    // Stays false when the loop breaks on a lost connection; true marks an exit that was requested
    // or already dealt with, for which OnClose is not called.
    bool ended = false;
    const bool clean = RunLoggingFailures("CEventSelect::ReaderLoop", [&] {
        const CLinkSocket& socket = *connection->m_socket;
        std::vector<std::uint8_t> buffer(kReceiveBufferSize);
        bool connecting = true;
        for (;;) {
            // While the main thread is behind, the server is held back by TCP.
            if (!connecting && !m_backlog->WaitForRoom(connection->m_bStopReading)) {
                ended = true;
                return;
            }
            const CLinkSocket::Readiness ready = socket.WaitReady(connecting);
            if (ready == CLinkSocket::Readiness::Woken) {
                ended = true;
                return;
            }
            if (connecting) {
                // Readiness alone does not mean the connect succeeded; the socket's connect error
                // decides.
                if (ready == CLinkSocket::Readiness::Failed || socket.ConnectError() != 0) {
                    OnConnectFailed(connection);
                    ended = true;
                    return;
                }
                connecting = false;
                if (!OnConnect(connection)) {
                    ended = true;
                    return;
                }
                // Goes back to wait for room and for data before the first receive.
                continue;
            }
            if (ready == CLinkSocket::Readiness::Failed) {
                break;
            }
            const long received = socket.Receive(buffer.data(), buffer.size());
            if (received > 0) {
                ProcessData(buffer.data(), static_cast<std::size_t>(received));
            } else if (received == 0) {
                socket.ShutdownSending();
                break;
            } else if (received == -1) {
                // Other negative results do not end the loop; it waits for readiness again.
                break;
            }
        }
    });
    if (!clean || !ended) {
        // A receive error or failed wait is a lost connection like the server's close.
        OnClose(connection);
    }
}

bool CEventSelect::OnConnect(const ConnectionPtr& connection) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // Connect may have timed out and marked the attempt Abandoned just before; the reader then
    // ends without posting anything.
    if (m_connection != connection || connection->m_state != CConnection::State::Connecting) {
        return false;
    }
    connection->m_state = CConnection::State::Connected;
    connection->m_bMade = true;
    auto message = std::make_unique<CCtiMessage>();
    message->m_nKind = MessageConnect;
    PostLocked(std::move(message));
    PostLinkEventLocked(EventServerConnected);
    m_loop.WakeWait();
    return true;
}

void CEventSelect::OnConnectFailed(const ConnectionPtr& connection) {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // An attempt already Abandoned keeps that state.
        if (connection->m_state == CConnection::State::Connecting) {
            connection->m_state = CConnection::State::Failed;
        }
    }
    m_loop.WakeWait();
}

void CEventSelect::OnClose(const ConnectionPtr& connection) {
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_connection != connection) {
            return;  // torn down quietly, or its loss was handled already
        }
        // Clearing this under the lock makes the first caller the only one to post the loss,
        // whether it is the reader, a sender or the keep-alive tick. The reader is not joined here
        // because this may be running on it; the next TearDown does that.
        m_connection.reset();
        connection->m_state = CConnection::State::Failed;
        PostLinkEventLocked(EventServerDisconnected);
        if (m_sink) {
            // The next Start opens a new sink; this one closes after the event above.
            m_sink->PostClose();
            m_sink.reset();
        }
    }
    StopReading(connection);
    m_pending.FailWaiters();
    // Also reached from the keep-alive timer's own tick when its send fails.
    m_keepAliveTimer.Stop();
}

void CEventSelect::TearDown() {
    m_keepAliveTimer.Stop();
    ConnectionPtr connection;
    std::thread reader;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // Once this is moved out, an OnClose from the old reader finds no match and posts nothing.
        connection = std::move(m_connection);
        reader = std::move(m_reader);
        if (connection) {
            connection->m_state = CConnection::State::Abandoned;
        }
    }
    if (connection) {
        StopReading(connection);
    }
    // Checked apart from the connection: after OnClose the connection is gone, but its finished
    // thread still has to be joined before m_reader is assigned again.
    if (reader.joinable()) {
        reader.join();
    }
    m_pending.FailWaiters();
}

void CEventSelect::StopReading(const ConnectionPtr& connection) {
    // Set before the wakes, so a reader paused on the backlog finds it true. The backlog wake and
    // the socket wake cover the two places where the reader waits.
    connection->m_bStopReading = true;
    m_backlog->Wake();
    connection->m_socket->Shutdown();
    connection->m_socket->Wake();
}

bool CEventSelect::Start() {
    std::lock_guard<std::mutex> guard(m_stateLock);
    if (m_bShutDown) {
        return false;
    }
    // TearDown leaves the sink open, so a replaced connection goes on using it; only after OnClose
    // is a new one made here.
    if (!m_sink) {
        m_sink = std::make_shared<CMessageSink>(m_loop, m_gate, m_backlog);
    }
    return true;
}

void CEventSelect::PostLocked(std::unique_ptr<CCtiMessage> message) {
    if (m_sink) {
        m_sink->Post(std::move(message));
    }
}

void CEventSelect::PostLinkEventLocked(int eventType) {
    auto message = std::make_unique<CCtiMessage>();
    message->m_nKind = MessageEvent;
    message->m_event.m_nType = eventType;
    message->m_event.m_tTimestamp = static_cast<std::int32_t>(std::time(nullptr));
    PostLocked(std::move(message));
}

void CEventSelect::OnSinkMessage(const CCtiMessage& message) {
    OnMessage(&message);
}

void CEventSelect::OnMessage(const CCtiMessage* message) {
    Callback callback;
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        // Copied so that the callback runs without the lock; a callback that calls Connect would
        // otherwise lock the same mutex twice.
        callback = m_callback;
    }
    if (callback && message != nullptr) {
        callback(*message);
    }
}

void CEventSelect::OnSinkClosed() {
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        ++m_nSinkCloses;
        observer = m_sinkClosedObserver;
    }
    if (observer) {
        observer();
    }
}

std::uint32_t CEventSelect::GetSinkCloseCount() const {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_nSinkCloses;
}

void CEventSelect::SetSinkClosedObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_sinkClosedObserver = std::move(observer);
}

void CEventSelect::Sweep() {
    const CSweepResult swept = m_pending.Sweep();
    for (const std::uint16_t id : swept.m_answered) {
        AppendLog("Request being expired. RequestID: " + std::to_string(id));
    }
    for (const std::uint16_t id : swept.m_unanswered) {
        AppendLog("Request expired without an answer. RequestID: " + std::to_string(id));
    }
}

void CEventSelect::KeepAlive() {
    const ConnectionPtr connection = CurrentConnection();
    // When the stream breaks, SendFrame has already called OnClose and the second call returns at
    // its check. The call here covers a frame that did not go out for another reason.
    if (connection && !SendFrame(connection, EncodeKeepAlive(), kRequestTimeoutMs)) {
        OnClose(connection);
    }
}

void CEventSelect::Shutdown() {
    {
        std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
        bool first = false;
        {
            std::lock_guard<std::mutex> guard(m_stateLock);
            first = !m_bShutDown;
            m_bShutDown = true;
        }
        if (first) {
            AppendLog("CEventSelect::~CEventSelect()");
            TearDown();
            m_early = CEarlyConnection();
            m_sweepTimer.Stop();
            std::lock_guard<std::mutex> guard(m_stateLock);
            if (m_sink) {
                m_sink->PostClose();
                m_sink.reset();
            }
        }
    }
    // Outside the lifecycle lock: a handler running now may be inside Connect.
    m_gate->Detach();
}

}  // namespace kova
