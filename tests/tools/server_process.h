// Running the real kova-server in a test: the program with pipes on its standard input and
// output, and a raw loopback client that speaks frames to it.
// On Windows (under Wine) the program is the Linux one (see CChildProcess), without the
// raw client.
#pragma once

#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/line_reader.h"
#include "support/listening_process.h"
#ifndef _WIN32
#include "foundation/byte_array.h"
#include "frame_reader.h"
#include "platform/posix/unique_fd.h"
#endif

namespace kova::test {

inline int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

class CServerProcess : public CListeningProcess {
  public:
    explicit CServerProcess(const std::vector<std::string>& args)
        : CListeningProcess(KOVA_SERVER_PATH, "kova-server", args) {}

    void Command(const std::string& line) {
        if (!Process().WriteLine(line)) {
            throw std::runtime_error("cannot write to the server");
        }
    }

#ifndef _WIN32
    // Freezes the program, so that it does nothing with what arrives until Resume; the
    // system still takes new connections on its behalf.
    bool Pause() {
        return Process().Pause(kServerBound);
    }
    void Resume() {
        Process().Resume();
    }
#endif

    // The groups of the first match of pattern in line; throws when it does not match.
    static std::vector<std::string> Match(const std::string& line, const std::string& pattern) {
        std::smatch match;
        if (!std::regex_search(line, match, std::regex(pattern))) {
            throw std::runtime_error("\"" + line + "\" does not match " + pattern);
        }
        return std::vector<std::string>(match.begin(), match.end());
    }
};

#ifndef _WIN32
// A raw client on 127.0.0.1.
class CRawClient {
  public:
    explicit CRawClient(int port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!m_fd ||
            ::connect(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot connect to the server");
        }
    }

    void Send(const CByteArray& bytes) {
        if (::send(m_fd.Get(), bytes.Data(), bytes.GetSize(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.GetSize())) {
            throw std::runtime_error("send failed");
        }
    }

    // The next whole frame, or nullopt when the server closed the connection or none came
    // within the bound.
    std::optional<CByteArray> NextFrame() {
        const auto deadline = std::chrono::steady_clock::now() + kServerBound;
        for (;;) {
            if (auto frame = m_reader.PopFrame()) {
                return frame;
            }
            if (m_bClosed) {
                return std::nullopt;
            }
            pollfd fd{m_fd.Get(), POLLIN, 0};
            if (::poll(&fd, 1, RemainingMs(deadline)) <= 0) {
                return std::nullopt;
            }
            std::uint8_t chunk[4096];
            const ssize_t got = ::recv(m_fd.Get(), chunk, sizeof chunk, 0);
            if (got <= 0) {
                m_bClosed = true;
                continue;
            }
            m_reader.Add(chunk, static_cast<std::size_t>(got));
        }
    }

    // True once the server has closed the connection (frames still queued are dropped).
    bool WaitClosed() {
        while (NextFrame()) {
        }
        return m_bClosed;
    }

    void Close() { m_fd.Reset(); }

    // The connection fails once data sent stays unacknowledged for longer than bound.
    void GiveUpUnacknowledgedAfter(std::chrono::milliseconds bound) {
        const unsigned int ms = static_cast<unsigned int>(bound.count());
        ::setsockopt(m_fd.Get(), IPPROTO_TCP, TCP_USER_TIMEOUT, &ms, sizeof ms);
    }

  private:
    CUniqueFd m_fd;
    CFrameReader m_reader;
    bool m_bClosed = false;
};
#endif

}  // namespace kova::test
