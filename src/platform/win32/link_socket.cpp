// The link's socket over Winsock 2: resolving, connecting without blocking, and the reader
// waiting on the socket's network events and a wake-up event together (WSAEventSelect and
// WSAWaitForMultipleEvents).
#include "platform/link_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, whose types it uses.
#include <mstcpip.h>

#include <climits>
#include <utility>

namespace kova {

namespace {

// Windows 10's per-socket keep-alive and retransmission options; older headers lack them.
#ifndef TCP_KEEPIDLE
constexpr int TCP_KEEPIDLE = 3;
#endif
#ifndef TCP_MAXRT
constexpr int TCP_MAXRT = 5;
#endif
#ifndef TCP_KEEPCNT
constexpr int TCP_KEEPCNT = 16;
#endif
#ifndef TCP_KEEPINTVL
constexpr int TCP_KEEPINTVL = 17;
#endif

// Winsock is started once for the process and stays until it ends.
bool WinsockStarted() {
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

bool SetOption(SOCKET socket, int level, int name, std::uint32_t value) {
    const DWORD number = value;
    return ::setsockopt(socket, level, name, reinterpret_cast<const char*>(&number),
                        sizeof number) == 0;
}

void BoundDeadPeers(SOCKET socket, const CDeadPeerBounds& bounds) {
    SetOption(socket, SOL_SOCKET, SO_KEEPALIVE, 1);
    const bool perSocket =
        SetOption(socket, IPPROTO_TCP, TCP_KEEPIDLE, bounds.m_nProbeIdleSeconds) &&
        SetOption(socket, IPPROTO_TCP, TCP_KEEPINTVL, bounds.m_nProbeIntervalSeconds);
    if (perSocket) {
        SetOption(socket, IPPROTO_TCP, TCP_KEEPCNT, bounds.m_nProbeCount);
    } else {
        // Before Windows 10 only the times can be set; the system counts ten probes.
        tcp_keepalive values{1, bounds.m_nProbeIdleSeconds * 1000,
                             bounds.m_nProbeIntervalSeconds * 1000};
        DWORD returned = 0;
        ::WSAIoctl(socket, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned,
                   nullptr, nullptr);
    }
    // Whole seconds, rounded up so that the bound is never shorter than asked.
    SetOption(socket, IPPROTO_TCP, TCP_MAXRT, (bounds.m_nUnacknowledgedMs + 999) / 1000);
}

}  // namespace

struct CLinkSocket::CNative {
    SOCKET m_socket = INVALID_SOCKET;
    WSAEVENT m_network = WSA_INVALID_EVENT;  // the socket's connect, read and close
    WSAEVENT m_wake = WSA_INVALID_EVENT;     // manual reset: once woken, every wait ends
    // Network events already taken from the socket but not yet reported; reader thread only.
    long m_nPending = 0;
    int m_nConnectError = 0;
    // Winsock reports the close once; from then on every wait reports it again, as poll does.
    bool m_bPeerClosed = false;

    CNative() = default;
    CNative(const CNative&) = delete;
    CNative& operator=(const CNative&) = delete;
    ~CNative() {
        if (m_socket != INVALID_SOCKET) {
            ::closesocket(m_socket);
        }
        if (m_network != WSA_INVALID_EVENT) {
            ::WSACloseEvent(m_network);
        }
        if (m_wake != WSA_INVALID_EVENT) {
            ::WSACloseEvent(m_wake);
        }
    }
};

CLinkSocket::CLinkSocket(std::unique_ptr<CNative> native) : m_native(std::move(native)) {}

CLinkSocket::~CLinkSocket() = default;

std::unique_ptr<CLinkSocket> CLinkSocket::StartConnect(const std::string& host, std::uint16_t port,
                                                       const CDeadPeerBounds& bounds) {
    if (host.empty() || port == 0 || !WinsockStarted()) {
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return nullptr;
    }
    sockaddr_in address{};
    const bool usable = found->ai_addrlen >= sizeof address;
    if (usable) {
        address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    }
    ::freeaddrinfo(found);
    if (!usable) {
        return nullptr;
    }
    address.sin_port = htons(port);

    auto native = std::make_unique<CNative>();
    native->m_socket =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    native->m_network = ::WSACreateEvent();
    native->m_wake = ::WSACreateEvent();
    if (native->m_socket == INVALID_SOCKET || native->m_network == WSA_INVALID_EVENT ||
        native->m_wake == WSA_INVALID_EVENT) {
        return nullptr;
    }
    const SOCKET socket = native->m_socket;
    // Requests are small and wait for their answers; do not hold them back.
    SetOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    // A frozen or vanished server keeps acknowledging nothing; without these the connection
    // would look alive until TCP gives up, many minutes later.
    BoundDeadPeers(socket, bounds);
    // Also makes the socket non-blocking.
    if (::WSAEventSelect(socket, native->m_network, FD_CONNECT | FD_READ | FD_CLOSE) != 0) {
        return nullptr;
    }
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        ::WSAGetLastError() != WSAEWOULDBLOCK) {
        return nullptr;
    }
    return std::unique_ptr<CLinkSocket>(new CLinkSocket(std::move(native)));
}

CLinkSocket::Readiness CLinkSocket::WaitReady(bool connecting) const {
    CNative& native = *m_native;
    // The wake-up first, so that a woken reader stops even while data keeps coming.
    const WSAEVENT events[2] = {native.m_wake, native.m_network};
    for (;;) {
        if (::WaitForSingleObject(native.m_wake, 0) == WAIT_OBJECT_0) {
            return Readiness::Woken;
        }
        if (connecting && (native.m_nPending & FD_CONNECT) != 0) {
            native.m_nPending &= ~FD_CONNECT;
            return Readiness::ConnectDone;
        }
        if (!connecting && (native.m_bPeerClosed || (native.m_nPending & FD_READ) != 0)) {
            native.m_nPending &= ~FD_READ;
            return Readiness::Readable;
        }
        const DWORD woken = ::WSAWaitForMultipleEvents(2, events, FALSE, WSA_INFINITE, FALSE);
        if (woken == WSA_WAIT_EVENT_0) {
            return Readiness::Woken;
        }
        if (woken != WSA_WAIT_EVENT_0 + 1) {
            return Readiness::Failed;
        }
        WSANETWORKEVENTS happened{};
        if (::WSAEnumNetworkEvents(native.m_socket, native.m_network, &happened) != 0) {
            return Readiness::Failed;
        }
        // Taken together, they are reported one at a time: a connect's answer may bring data.
        native.m_nPending |= happened.lNetworkEvents;
        if ((happened.lNetworkEvents & FD_CONNECT) != 0) {
            native.m_nConnectError = happened.iErrorCode[FD_CONNECT_BIT];
        }
        if ((happened.lNetworkEvents & FD_CLOSE) != 0) {
            native.m_bPeerClosed = true;
            if (connecting && (native.m_nPending & FD_CONNECT) == 0) {
                // Closed before the connect said anything: the attempt failed.
                native.m_nConnectError = happened.iErrorCode[FD_CLOSE_BIT] != 0
                                             ? happened.iErrorCode[FD_CLOSE_BIT]
                                             : WSAECONNRESET;
                native.m_nPending |= FD_CONNECT;
            }
        }
    }
}

int CLinkSocket::ConnectError() const {
    return m_native->m_nConnectError;
}

long CLinkSocket::Receive(std::uint8_t* buffer, std::size_t capacity) const {
    const int asked = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
    const int n = ::recv(m_native->m_socket, reinterpret_cast<char*>(buffer), asked, 0);
    if (n >= 0) {
        return n;
    }
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? -2 : -1;
}

CLinkSocket::SendResult CLinkSocket::SendAll(const std::uint8_t* bytes, std::size_t count,
                                             Clock::time_point deadline) const {
    const SOCKET socket = m_native->m_socket;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t left = count - done;
        const int n = ::send(socket, reinterpret_cast<const char*>(bytes + done),
                             left > INT_MAX ? INT_MAX : static_cast<int>(left), 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            const auto waitMs =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (waitMs > 0) {
                // select, not the network event: that one belongs to the reader thread.
                fd_set writable;
                FD_ZERO(&writable);
                FD_SET(socket, &writable);
                timeval bound{static_cast<long>(waitMs / 1000),
                              static_cast<long>((waitMs % 1000) * 1000)};
                if (::select(0, nullptr, &writable, nullptr, &bound) != SOCKET_ERROR) {
                    continue;
                }
            }
            return done == 0 ? SendResult::NothingSent : SendResult::Broken;
        }
        return SendResult::Broken;
    }
    return SendResult::Sent;
}

void CLinkSocket::Wake() const {
    ::WSASetEvent(m_native->m_wake);
}

void CLinkSocket::Shutdown() const {
    ::shutdown(m_native->m_socket, SD_BOTH);
}

void CLinkSocket::ShutdownSending() const {
    ::shutdown(m_native->m_socket, SD_SEND);
}

}  // namespace kova
