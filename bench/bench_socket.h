// The benchmarks' own plain sockets, the peer and the baseline beside the link engine: BSD
// sockets on POSIX, Winsock on Windows, under one small owner and a few calls.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace kova::bench {

#ifdef _WIN32
using NativeSocket = SOCKET;
constexpr NativeSocket kNoSocket = INVALID_SOCKET;
constexpr int kSendFlags = 0;
constexpr int kShutBoth = SD_BOTH;
#else
using NativeSocket = int;
constexpr NativeSocket kNoSocket = -1;
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kShutBoth = SHUT_RDWR;
#endif

// Winsock wants starting once per process before its first socket.
inline void StartSockets() {
#ifdef _WIN32
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("Winsock did not start");
    }
#endif
}

// One socket, closed when its owner goes.
class CBenchSocket {
  public:
    CBenchSocket() = default;
    explicit CBenchSocket(NativeSocket socket) : m_socket(socket) {}
    CBenchSocket(CBenchSocket&& other) noexcept
        : m_socket(std::exchange(other.m_socket, kNoSocket)) {}
    CBenchSocket& operator=(CBenchSocket&& other) noexcept {
        std::swap(m_socket, other.m_socket);
        return *this;
    }
    CBenchSocket(const CBenchSocket&) = delete;
    CBenchSocket& operator=(const CBenchSocket&) = delete;
    ~CBenchSocket() {
        if (m_socket != kNoSocket) {
#ifdef _WIN32
            ::closesocket(m_socket);
#else
            ::close(m_socket);
#endif
        }
    }

    explicit operator bool() const {
        return m_socket != kNoSocket;
    }
    NativeSocket Get() const {
        return m_socket;
    }

    static CBenchSocket NewTcp() {
        StartSockets();
#ifdef _WIN32
        return CBenchSocket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
#else
        return CBenchSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
#endif
    }

  private:
    NativeSocket m_socket = kNoSocket;
};

// What one send or receive moved, or 0 or less when the socket ended or failed.
inline long SendSome(NativeSocket socket, const void* bytes, std::size_t count) {
    return static_cast<long>(
        ::send(socket, static_cast<const char*>(bytes), static_cast<int>(count), kSendFlags));
}

inline long ReceiveSome(NativeSocket socket, void* bytes, std::size_t count) {
    return static_cast<long>(::recv(socket, static_cast<char*>(bytes), static_cast<int>(count), 0));
}

inline void SendAll(NativeSocket socket, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const long n = SendSome(socket, bytes, count);
        if (n <= 0) {
            throw std::runtime_error("send failed");
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
}

inline bool ReceiveAll(NativeSocket socket, std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const long n = ReceiveSome(socket, bytes, count);
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

inline void ShutDown(NativeSocket socket) {
    ::shutdown(socket, kShutBoth);
}

}  // namespace kova::bench
