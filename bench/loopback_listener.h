// A loopback listener for the benchmarks: binds a free port on 127.0.0.1 and hands out the
// accepted sockets with Nagle's delay off.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "bench_socket.h"

namespace kova::bench {

// A loopback listener that hands out accepted sockets.
class Listener {
  public:
    Listener() : m_socket(CBenchSocket::NewTcp()) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (!m_socket || ::bind(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_socket.Get(), 4) != 0 ||
            ::getsockname(m_socket.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        m_nPort = ntohs(address.sin_port);
    }
    std::uint16_t Port() const { return m_nPort; }
    CBenchSocket Accept() const {
#ifdef _WIN32
        CBenchSocket client(::accept(m_socket.Get(), nullptr, nullptr));
#else
        CBenchSocket client(::accept4(m_socket.Get(), nullptr, nullptr, SOCK_CLOEXEC));
#endif
        NoDelay(client.Get());
        return client;
    }
    static void NoDelay(NativeSocket socket) {
        const int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one),
                     sizeof one);
    }

  private:
    CBenchSocket m_socket;
    std::uint16_t m_nPort = 0;
};

}  // namespace kova::bench
