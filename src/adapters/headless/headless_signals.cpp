// The headless signal watch: async-signal-safe handlers writing to a self-pipe, a thread that
// posts the session end to the main loop.
#include "adapters/headless/headless_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "foundation/catcher.h"
#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// The write end of the pipe of the instance holding the signals; a handler can reach nothing
// else. -1 while no instance does.
std::atomic<int> g_nSignalPipe{-1};
// A lock-based atomic could deadlock if the signal interrupted the thread that held its lock.
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

// No signal has the number 0, so the stop byte cannot be mistaken for one.
constexpr unsigned char kStopByte = 0;

extern "C" void OnEndSignal(int signo) {
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const int fd = g_nSignalPipe.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        // The pipe does not block, so when it is full the byte is dropped instead of hanging the
        // interrupted thread. The result is ignored because a handler has no way to act on it.
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

CHeadlessSignals::CHeadlessSignals(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending)
    : m_loop(loop), m_pEnding(ending), m_target(target) {}

// The watcher uses the members, and destroying a joinable std::thread would terminate the program,
// so it is joined here first.
CHeadlessSignals::~CHeadlessSignals() {
    Stop();
}

bool CHeadlessSignals::Start() {
    if (m_watcher.joinable()) {
        return false;
    }
    int ends[2];
    // O_NONBLOCK keeps the handler from waiting on a full pipe; O_CLOEXEC keeps the ends out of
    // programs started by exec.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        AppendLog(std::string("CHeadlessSignals::Start pipe failed. ") + std::strerror(errno));
        return false;
    }
    m_pipeRead.Reset(ends[0]);
    m_pipeWrite.Reset(ends[1]);
    int expected = -1;
    // Succeeds only while the value is -1. On failure Stop closes this instance's pipe and leaves
    // the other holder's descriptor registered.
    if (!g_nSignalPipe.compare_exchange_strong(expected, m_pipeWrite.Get())) {
        AppendLog("CHeadlessSignals::Start the signals are already watched");
        Stop();
        return false;
    }
    try {
        // Started before the handlers go in, so a failure here leaves the earlier handlers
        // untouched. The watch on m_alive is taken on the calling thread and moves into the
        // lambda.
        m_watcher = std::thread([this, alive = m_alive.Watch()] {
            RunLoggingFailures("CHeadlessSignals::Watch", [&] { Watch(alive); });
        });
    } catch (const std::system_error& error) {
        AppendLog(std::string("CHeadlessSignals::Start thread failed. ") + error.what());
        Stop();
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume by themselves; poll is not among them, hence the
    // EINTR check in Watch.
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, &m_oldTerm) != 0) {
        AppendLog(std::string("CHeadlessSignals::Start sigaction failed. ") + std::strerror(errno));
        Stop();
        return false;
    }
    if (sigaction(SIGINT, &action, &m_oldInt) != 0) {
        AppendLog(std::string("CHeadlessSignals::Start sigaction failed. ") + std::strerror(errno));
        // m_bInstalled is still false, so Stop would not put SIGTERM back.
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        Stop();
        return false;
    }
    m_bInstalled = true;
    return true;
}

// Also cleans up after a Start that failed halfway. The order matters: handlers back, descriptor
// withdrawn, watcher joined, and only then the pipe closed, because the watcher reads from it
// until it ends.
void CHeadlessSignals::Stop() {
    if (m_bInstalled) {
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        sigaction(SIGINT, &m_oldInt, nullptr);
        m_bInstalled = false;
    }
    int mine = m_pipeWrite.Get();
    if (m_pipeWrite) {
        g_nSignalPipe.compare_exchange_strong(mine, -1);
    }
    if (m_watcher.joinable()) {
        // After every signal byte already written, so the watcher sees those first.
        const unsigned char stop = kStopByte;
        // EAGAIN means the pipe is full; the write is retried until the watcher has made room.
        while (write(m_pipeWrite.Get(), &stop, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
        }
        m_watcher.join();
    }
    m_pipeRead.Reset();
    m_pipeWrite.Reset();
}

void CHeadlessSignals::Watch(CLifetimeGuard::CWatch alive) {
    for (;;) {
        pollfd fd = {m_pipeRead.Get(), POLLIN, 0};
        if (poll(&fd, 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            AppendLog(std::string("CHeadlessSignals::Watch poll failed. ") + std::strerror(errno));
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
            // Bytes are handled in the order written. For 15, 2, 0 the 15 ends the session, the 2
            // is skipped because m_bDelivered is set, and the 0 ends the thread.
            if (bytes[i] == kStopByte) {
                return;
            }
            if (!m_bDelivered) {
                m_bDelivered = true;
                AppendLog("CHeadlessSignals::Watch signal " + std::to_string(bytes[i]) +
                          ", ending the session");
                // The main thread may be held up (a connection attempt) until this is told.
                if (m_pEnding != nullptr) {
                    m_pEnding->OnSessionEnding();
                }
                // The task captures the target's address and the watch, not this, so it can check
                // that the object still exists without touching it.
                m_loop.Post([alive, target = &m_target] {
                    if (alive.IsAlive()) {
                        target->OnSessionEnd();
                    }
                });
            }
        }
    }
}

}  // namespace kova
