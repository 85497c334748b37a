// The link's socket over POSIX sockets, an eventfd and poll(2): resolving, connecting without
// blocking, waiting, receiving and sending whole frames.
#include "platform/link_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/unique_fd.h"

namespace kova {

namespace {

void SetOption(int fd, int level, int name, std::uint32_t value) {
    const int number = static_cast<int>(value);
    ::setsockopt(fd, level, name, &number, sizeof number);
}

}  // namespace

struct CLinkSocket::CNative {
    CUniqueFd m_socket;
    CUniqueFd m_wake;
};

CLinkSocket::CLinkSocket(std::unique_ptr<CNative> native) : m_native(std::move(native)) {}

CLinkSocket::~CLinkSocket() = default;

std::unique_ptr<CLinkSocket> CLinkSocket::StartConnect(const std::string& host, std::uint16_t port,
                                                       const CDeadPeerBounds& bounds) {
    if (host.empty() || port == 0) {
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

    CUniqueFd socketFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    CUniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!socketFd || !wake) {
        return nullptr;
    }
    const int fd = socketFd.Get();
    std::unique_ptr<CLinkSocket> link(
        new CLinkSocket(std::make_unique<CNative>(CNative{std::move(socketFd), std::move(wake)})));
    // Requests are small and wait for their answers; do not hold them back.
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    // A frozen or vanished server keeps acknowledging nothing; without these the connection
    // would look alive until TCP gives up, many minutes later.
    SetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, bounds.m_nProbeIdleSeconds);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, bounds.m_nProbeIntervalSeconds);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPCNT, bounds.m_nProbeCount);
    SetOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, bounds.m_nUnacknowledgedMs);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        return nullptr;
    }
    return link;
}

CLinkSocket::Readiness CLinkSocket::WaitReady(bool connecting) const {
    pollfd fds[2] = {
        {m_native->m_socket.Get(), static_cast<short>(connecting ? POLLOUT : POLLIN), 0},
        {m_native->m_wake.Get(), POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || (fds[0].revents & POLLNVAL) != 0) {
            return Readiness::Failed;
        }
        if (fds[1].revents != 0) {
            return Readiness::Woken;
        }
        if (fds[0].revents != 0) {
            return connecting ? Readiness::ConnectDone : Readiness::Readable;
        }
    }
}

int CLinkSocket::ConnectError() const {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(m_native->m_socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        return errno;
    }
    return error;
}

long CLinkSocket::Receive(std::uint8_t* buffer, std::size_t capacity) const {
    for (;;) {
        const ssize_t n = ::recv(m_native->m_socket.Get(), buffer, capacity, MSG_DONTWAIT);
        if (n >= 0) {
            return static_cast<long>(n);
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? -2 : -1;
    }
}

CLinkSocket::SendResult CLinkSocket::SendAll(const std::uint8_t* bytes, std::size_t count,
                                             Clock::time_point deadline) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::send(m_native->m_socket.Get(), bytes + done, count - done,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd fd{m_native->m_socket.Get(), POLLOUT, 0};
            if (left > 0 && (::poll(&fd, 1, static_cast<int>(left)) >= 0 || errno == EINTR)) {
                continue;
            }
            return done == 0 ? SendResult::NothingSent : SendResult::Broken;
        }
        return SendResult::Broken;
    }
    return SendResult::Sent;
}

void CLinkSocket::Wake() const {
    const std::uint64_t one = 1;
    // A full counter still wakes the reader; nothing to handle.
    [[maybe_unused]] const ssize_t n = ::write(m_native->m_wake.Get(), &one, sizeof one);
}

void CLinkSocket::Shutdown() const {
    ::shutdown(m_native->m_socket.Get(), SHUT_RDWR);
}

void CLinkSocket::ShutdownSending() const {
    ::shutdown(m_native->m_socket.Get(), SHUT_WR);
}

}  // namespace kova
