// The instance channel as a Unix-domain stream socket (0600): the channel's thread accepts one
// sender at a time, checks that it runs as the same user (SO_PEERCRED), reads one line within
// a bound and writes the reply. The sender checks the channel's owner the same way.
#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

std::string Failed(const std::string& step) {
    return step + ": " + std::strerror(errno);
}

bool SocketAddress(const std::string& path, sockaddr_un& address, std::string& failure) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        failure = "the channel's path is too long for a socket: " + path;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
           peer.uid == ::geteuid();
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Sends all of text; a peer gone away is a failure, not SIGPIPE.
bool SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

enum class LineRead { Whole, TooLong, CutShort, TooSlow, Stopped };

// One line of at most kInstanceMessageBytes (its line break included) from fd, within the
// deadline; stopFd readable ends the wait.
LineRead ReadLine(int fd, int stopFd, Clock::time_point deadline, std::string& line) {
    char buffer[kInstanceMessageBytes];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return LineRead::TooSlow;
        }
        if (stopFd >= 0 && fds[1].revents != 0) {
            return LineRead::Stopped;
        }
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer) - line.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            return LineRead::CutShort;
        }
        line.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = line.find('\n');
        if (end != std::string::npos) {
            // Anything after the line break is more than one message.
            if (end + 1 != line.size()) {
                return LineRead::TooLong;
            }
            line.pop_back();
            return LineRead::Whole;
        }
        if (line.size() >= kInstanceMessageBytes) {
            return LineRead::TooLong;
        }
    }
}

const char* LineReadText(LineRead read) {
    switch (read) {
        case LineRead::TooLong:
            return "a message too long";
        case LineRead::CutShort:
            return "a message cut short";
        case LineRead::TooSlow:
            return "a message that did not come in time";
        default:
            return "no message";
    }
}

}  // namespace

struct CInstanceChannel::CNative {
    CUniqueFd m_listen;
    CUniqueFd m_stopRead;
    CUniqueFd m_stopWrite;
    std::string m_strPath;
    ino_t m_inode = 0;
    std::thread m_thread;

    void Serve(IInstanceChannelReceiver& receiver) {
        for (;;) {
            pollfd fds[2] = {{m_listen.Get(), POLLIN, 0}, {m_stopRead.Get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                receiver.OnInstanceMessageRefused(Failed("poll"));
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            CUniqueFd sender(::accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!sender) {
                continue;  // the sender went away before we took it
            }
            if (!PeerIsThisUser(sender.Get())) {
                receiver.OnInstanceMessageRefused("a sender of another user");
                continue;
            }
            std::string message;
            const LineRead read = ReadLine(
                sender.Get(), m_stopRead.Get(),
                Clock::now() + std::chrono::milliseconds(kInstanceMessageTimeoutMs), message);
            if (read == LineRead::Stopped) {
                return;
            }
            if (read != LineRead::Whole) {
                receiver.OnInstanceMessageRefused(LineReadText(read));
                continue;
            }
            std::string reply = receiver.OnInstanceMessage(message);
            reply = reply.substr(0, std::min(reply.find('\n'), kInstanceMessageBytes - 1)) + "\n";
            SendAll(sender.Get(), reply);
        }
    }
};

CInstanceChannel::CInstanceChannel() = default;

CInstanceChannel::~CInstanceChannel() {
    Close();
}

bool CInstanceChannel::Open(const std::string& path, IInstanceChannelReceiver& receiver,
                            std::string& failure) {
    if (m_pNative) {
        failure = "the channel is open already";
        return false;
    }
    sockaddr_un address{};
    if (!SocketAddress(path, address, failure)) {
        return false;
    }
    auto native = std::make_unique<CNative>();
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        // Only what an earlier run can have left: its socket, or a link in its place.
        if (!S_ISSOCK(info.st_mode) && !S_ISLNK(info.st_mode)) {
            failure = "something else is at " + path;
            return false;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            failure = Failed("remove " + path);
            return false;
        }
    }
    native->m_listen.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!native->m_listen) {
        failure = Failed("socket");
        return false;
    }
    if (::bind(native->m_listen.Get(), reinterpret_cast<const sockaddr*>(&address),
               sizeof(address)) != 0) {
        failure = Failed("bind " + path);
        return false;
    }
    native->m_strPath = path;
    // The folder is the user's own already; the socket is too, before anyone can be heard.
    if (::chmod(path.c_str(), 0600) != 0 || ::lstat(path.c_str(), &info) != 0 ||
        ::listen(native->m_listen.Get(), 8) != 0) {
        failure = Failed("listen on " + path);
        ::unlink(path.c_str());
        return false;
    }
    native->m_inode = info.st_ino;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        failure = Failed("pipe");
        ::unlink(path.c_str());
        return false;
    }
    native->m_stopRead.Reset(pipeFds[0]);
    native->m_stopWrite.Reset(pipeFds[1]);
    CNative& running = *native;
    running.m_thread = std::thread([&running, &receiver] { running.Serve(receiver); });
    m_pNative = std::move(native);
    return true;
}

void CInstanceChannel::Close() {
    if (!m_pNative) {
        return;
    }
    const char stop = 'x';
    [[maybe_unused]] const ssize_t written = ::write(m_pNative->m_stopWrite.Get(), &stop, 1);
    m_pNative->m_thread.join();
    // A later instance may have made its own channel at the path meanwhile: only ours goes.
    struct stat info {};
    if (::lstat(m_pNative->m_strPath.c_str(), &info) == 0 && info.st_ino == m_pNative->m_inode) {
        ::unlink(m_pNative->m_strPath.c_str());
    }
    m_pNative.reset();
}

bool SendToInstance(const std::string& path, const std::string& message, std::uint32_t timeoutMs,
                    std::string& reply, std::string& failure) {
    sockaddr_un address{};
    if (!SocketAddress(path, address, failure)) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    CUniqueFd fd;
    for (;;) {
        fd.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd) {
            failure = Failed("socket");
            return false;
        }
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
            0) {
            break;
        }
        // The instance that holds the guard may not have opened its channel yet.
        const bool notYet = errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN;
        if (!notYet || MillisecondsLeft(deadline) == 0) {
            failure = Failed("connect to " + path);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!PeerIsThisUser(fd.Get())) {
        failure = "the channel at " + path + " belongs to another user";
        return false;
    }
    if (!SendAll(fd.Get(), message + "\n")) {
        failure = Failed("send to " + path);
        return false;
    }
    reply.clear();
    const LineRead read = ReadLine(fd.Get(), -1, deadline, reply);
    if (read != LineRead::Whole) {
        failure = std::string("the instance gave ") + LineReadText(read) + " as its reply";
        return false;
    }
    return true;
}

}  // namespace kova
