// CRawChannelSender over a Unix-domain socket.
#include "support/raw_channel_sender.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kova::test {

// Connects to a Unix-domain socket, sends raw bytes and gathers the reply until the peer ends the
// connection. EndSending shuts down only the write side, so Reply can still read afterwards.
const bool kSenderCanEndSendingAlone = true;

CRawChannelSender::CRawChannelSender(const std::string& path)
    : m_native(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    m_bConnected = ::connect(static_cast<int>(m_native),
                             reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

CRawChannelSender::~CRawChannelSender() {
    ::close(static_cast<int>(m_native));
}

void CRawChannelSender::Send(const std::string& bytes) {
    // With MSG_NOSIGNAL a peer that has gone shows as a failed assertion instead of a SIGPIPE that
    // would end the test program.
    ASSERT_EQ(::send(static_cast<int>(m_native), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

void CRawChannelSender::EndSending() {
    ::shutdown(static_cast<int>(m_native), SHUT_WR);
}

std::string CRawChannelSender::Reply() {
    const int fd = static_cast<int>(m_native);
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        // The 100 ms poll limit brings the loop back to check the deadline even when nothing
        // arrives.
        if (std::chrono::steady_clock::now() > deadline || ::poll(&ready, 1, 100) < 0) {
            return reply + "<no end>";
        }
        char chunk[512];
        // Also reached when poll timed out; MSG_DONTWAIT then gives -1 at once and the loop goes
        // round again.
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            return reply;
        }
        if (got > 0) {
            reply.append(chunk, static_cast<std::size_t>(got));
        }
    }
}

bool OnlyTheUserMayReach(const std::string& path) {
    struct stat info {};
    // The mode must be exactly 0600: 0660 fails, and so does 0700.
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & 0777) == 0600;
}

}  // namespace kova::test
