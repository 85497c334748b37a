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

}  // namespace

CHeadlessSignals::CHeadlessSignals(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending)
    : m_loop(loop), m_pEnding(ending), m_target(std::make_shared<ICommandTarget*>(&target)) {}

CHeadlessSignals::~CHeadlessSignals() {
    Stop();
    m_target.reset();
}

bool CHeadlessSignals::Start() {
    if (m_watcher.joinable()) {
        return false;
    }
    if (pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        AppendLog(std::string("CHeadlessSignals::Start pipe failed. ") + std::strerror(errno));
        return false;
    }
    int expected = -1;
    if (!g_nSignalPipe.compare_exchange_strong(expected, m_pipe[1])) {
        AppendLog("CHeadlessSignals::Start the signals are already watched");
        Stop();
        return false;
    }
    try {
        m_watcher = std::thread([this, target = std::weak_ptr<ICommandTarget*>(m_target)] {
            RunLoggingFailures("CHeadlessSignals::Watch", [&] { Watch(target); });
        });
    } catch (const std::system_error& error) {
        AppendLog(std::string("CHeadlessSignals::Start thread failed. ") + error.what());
        Stop();
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGTERM, &action, &m_oldTerm) != 0) {
        AppendLog(std::string("CHeadlessSignals::Start sigaction failed. ") + std::strerror(errno));
        Stop();
        return false;
    }
    if (sigaction(SIGINT, &action, &m_oldInt) != 0) {
        AppendLog(std::string("CHeadlessSignals::Start sigaction failed. ") + std::strerror(errno));
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        Stop();
        return false;
    }
    m_bInstalled = true;
    return true;
}

void CHeadlessSignals::Stop() {
    if (m_bInstalled) {
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        sigaction(SIGINT, &m_oldInt, nullptr);
        m_bInstalled = false;
    }
    int mine = m_pipe[1];
    if (mine >= 0) {
        g_nSignalPipe.compare_exchange_strong(mine, -1);
    }
    if (m_watcher.joinable()) {
        // After every signal byte already written, so the watcher sees those first.
        const unsigned char stop = kStopByte;
        while (write(m_pipe[1], &stop, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
        }
        m_watcher.join();
    }
    for (int& fd : m_pipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

void CHeadlessSignals::Watch(std::weak_ptr<ICommandTarget*> target) {
    for (;;) {
        pollfd fd = {m_pipe[0], POLLIN, 0};
        if (poll(&fd, 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            AppendLog(std::string("CHeadlessSignals::Watch poll failed. ") + std::strerror(errno));
            return;
        }
        unsigned char bytes[64];
        const ssize_t got = read(m_pipe[0], bytes, sizeof bytes);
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
            if (!m_bDelivered) {
                m_bDelivered = true;
                AppendLog("CHeadlessSignals::Watch signal " + std::to_string(bytes[i]) +
                          ", ending the session");
                // The main thread may be held up (a connection attempt) until this is told.
                if (m_pEnding != nullptr) {
                    m_pEnding->OnSessionEnding();
                }
                m_loop.Post([target] {
                    if (std::shared_ptr<ICommandTarget*> alive = target.lock()) {
                        (*alive)->OnSessionEnd();
                    }
                });
            }
        }
    }
}

}  // namespace kova
