// CLinkSocket: the TCP socket of one connection to the telephony server (non-blocking), with a
// wake-up so that another thread can end the reader's wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kova {

// How long the operating system lets a silent server keep a connection looking alive: the
// keep-alive probes of an idle connection, and the longest time sent data may stay
// unacknowledged before the connection counts as lost.
struct CDeadPeerBounds {
    std::uint32_t m_nProbeIdleSeconds = 30;
    std::uint32_t m_nProbeIntervalSeconds = 10;
    std::uint32_t m_nProbeCount = 3;
    std::uint32_t m_nUnacknowledgedMs = 30000;

    bool operator==(const CDeadPeerBounds&) const = default;
};

class CLinkSocket {
  public:
    enum class Readiness { Readable, ConnectDone, Woken, Failed };
    enum class SendResult { Sent, NothingSent, Broken };
    using Clock = std::chrono::steady_clock;

    // Resolves host (its first IPv4 address) and starts connecting to it; nullptr when the
    // name does not resolve or the attempt cannot be started.
    static std::unique_ptr<CLinkSocket> StartConnect(const std::string& host, std::uint16_t port,
                                                     const CDeadPeerBounds& bounds);

    CLinkSocket(const CLinkSocket&) = delete;
    CLinkSocket& operator=(const CLinkSocket&) = delete;

    // Reader thread: waits without time limit until the socket is ready (for the connect's
    // outcome while connecting, else for data or the peer's close) or Wake was called.
    Readiness WaitReady(bool connecting) const;
    // After ConnectDone: 0 when connected, else the attempt's error number.
    int ConnectError() const;
    // Bytes received; 0 when the peer closed; -1 on an error; -2 when nothing is there yet.
    long Receive(std::uint8_t* buffer, std::size_t capacity) const;

    // Writes every byte before the deadline. Broken when part of it went out, or the
    // connection failed: the stream can no longer be trusted.
    SendResult SendAll(const std::uint8_t* bytes, std::size_t count,
                       Clock::time_point deadline) const;

    // From any thread: ends the reader's wait.
    void Wake() const;
    // From any thread: sends and receives fail from now on; the socket stays open until
    // destruction, so no other thread's call can reach a reused one.
    void Shutdown() const;
    void ShutdownSending() const;

    ~CLinkSocket();

  private:
    struct CNative;  // the system's socket and wake-up
    explicit CLinkSocket(std::unique_ptr<CNative> native);

    const std::unique_ptr<CNative> m_native;
};

}  // namespace kova
