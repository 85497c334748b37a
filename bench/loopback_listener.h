// A loopback listener for the benchmarks: binds a free port on 127.0.0.1 and hands out the
// accepted sockets with Nagle's delay off.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdint>
#include <stdexcept>

#include "platform/posix/unique_fd.h"

namespace kova::bench {

// A loopback listener that hands out accepted sockets.
class Listener {
  public:
    Listener() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (!m_fd || ::bind(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_fd.Get(), 4) != 0 ||
            ::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        m_nPort = ntohs(address.sin_port);
    }
    std::uint16_t Port() const { return m_nPort; }
    kova::CUniqueFd Accept() const {
        kova::CUniqueFd client(::accept4(m_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        NoDelay(client.Get());
        return client;
    }
    static void NoDelay(int fd) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

  private:
    kova::CUniqueFd m_fd;
    std::uint16_t m_nPort = 0;
};

}  // namespace kova::bench
