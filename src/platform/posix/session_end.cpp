// The session end from SIGTERM and SIGINT: async-signal-safe handlers write the signal's number
// into a self-pipe, and the watch's thread reads it.
#include "platform/session_end.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace kova {
namespace {

// The write end of the pipe of the watch holding the signals; a handler can reach nothing
// else. -1 while no watch does.
std::atomic<int> g_nSignalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

constexpr unsigned char kStopByte = 0;

extern "C" void OnEndSignal(int signo) {
    const int savedErrno = errno;
    const int fd = g_nSignalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

std::string Failed(const char* step) {
    return std::string(step) + " failed. " + std::strerror(errno);
}

}  // namespace

struct CSessionEndWatch::CNative {
    CUniqueFd m_pipeRead;
    CUniqueFd m_pipeWrite;
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
    bool m_bInstalled = false;
    std::thread m_watcher;

    // The watcher thread: reads signal numbers until the stop byte.
    void Watch(ISessionEndListener& listener) {
        for (;;) {
            pollfd fd = {m_pipeRead.Get(), POLLIN, 0};
            if (poll(&fd, 1, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                listener.OnWatchFailed(Failed("poll"));
                return;
            }
            unsigned char bytes[64];
            const ssize_t got = read(m_pipeRead.Get(), bytes, sizeof bytes);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (got <= 0) {
                return;
            }
            for (ssize_t i = 0; i < got; ++i) {
                if (bytes[i] == kStopByte) {
                    return;
                }
                listener.OnSessionEndAnnounced("signal " + std::to_string(bytes[i]));
            }
        }
    }
};

CSessionEndWatch::CSessionEndWatch() : m_pNative(std::make_unique<CNative>()) {}

CSessionEndWatch::~CSessionEndWatch() {
    Stop();
}

bool CSessionEndWatch::Start(ISessionEndListener& listener, std::string& failure) {
    CNative& native = *m_pNative;
    if (native.m_watcher.joinable()) {
        failure = "already watching";
        return false;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        failure = Failed("pipe");
        return false;
    }
    native.m_pipeRead.Reset(ends[0]);
    native.m_pipeWrite.Reset(ends[1]);
    int expected = -1;
    if (!g_nSignalPipe.compare_exchange_strong(expected, native.m_pipeWrite.Get())) {
        failure = "the signals are already watched";
        Stop();
        return false;
    }
    try {
        native.m_watcher = std::thread([&native, &listener] { native.Watch(listener); });
    } catch (const std::system_error& error) {
        failure = std::string("thread failed. ") + error.what();
        Stop();
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, &native.m_oldTerm) != 0) {
        failure = Failed("sigaction");
        Stop();
        return false;
    }
    if (sigaction(SIGINT, &action, &native.m_oldInt) != 0) {
        failure = Failed("sigaction");
        sigaction(SIGTERM, &native.m_oldTerm, nullptr);
        Stop();
        return false;
    }
    native.m_bInstalled = true;
    return true;
}

void CSessionEndWatch::Stop() {
    CNative& native = *m_pNative;
    if (native.m_bInstalled) {
        sigaction(SIGTERM, &native.m_oldTerm, nullptr);
        sigaction(SIGINT, &native.m_oldInt, nullptr);
        native.m_bInstalled = false;
    }
    int mine = native.m_pipeWrite.Get();
    if (native.m_pipeWrite) {
        g_nSignalPipe.compare_exchange_strong(mine, -1);
    }
    if (native.m_watcher.joinable()) {
        // After every signal byte already written, so the watcher sees those first.
        const unsigned char stop = kStopByte;
        while (write(native.m_pipeWrite.Get(), &stop, 1) < 0 &&
               (errno == EINTR || errno == EAGAIN)) {
        }
        native.m_watcher.join();
    }
    native.m_pipeRead.Reset();
    native.m_pipeWrite.Reset();
}

}  // namespace kova
