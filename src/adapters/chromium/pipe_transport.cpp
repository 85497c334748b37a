// The message pipe to the browser: NUL-terminated writes under a lock, and one reader thread.
#include "adapters/chromium/pipe_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include "adapters/chromium/nul_splitter.h"
#include "platform/posix/write_all.h"

namespace kova {
namespace {

// Commands go out from any calling thread through Send, while one reader thread polls the
// browser's pipe, cuts the bytes into messages and hands them to onMessage. The stop pipe made
// here is polled beside it, so the destructor can wake a reader that is blocked with nothing to
// read. onClosed is called when reading ends by itself, but not when the owner stops it.
std::pair<CUniqueFd, CUniqueFd> MakeStopPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make the browser reader's stop pipe");
    }
    return {CUniqueFd(ends[0]), CUniqueFd(ends[1])};
}

}  // namespace

CPipeTransport::CPipeTransport(CUniqueFd fromBrowser, CUniqueFd toBrowser, Callbacks callbacks)
    : m_callbacks(std::move(callbacks)),
      m_fromBrowser(std::move(fromBrowser)),
      m_toBrowser(std::move(toBrowser)) {
    ::signal(SIGPIPE, SIG_IGN);
    auto [stopRead, stopWrite] = MakeStopPipe();
    m_stopRead = std::move(stopRead);
    m_stopWrite = std::move(stopWrite);
    // Started last, since ReadLoop uses the descriptors and callbacks set above; messages may
    // arrive before the constructor returns.
    m_reader = std::thread([this] { ReadLoop(); });
}

CPipeTransport::~CPipeTransport() {
    CloseCommands();
    const char stop = 0;
    // One byte makes the reader's poll return; a write interrupted by a signal is retried, or join
    // could wait forever.
    while (::write(m_stopWrite.Get(), &stop, 1) < 0 && errno == EINTR) {
    }
    m_reader.join();
}

bool CPipeTransport::Send(const std::string& message) {
    std::lock_guard lock(m_sendMutex);
    if (!m_toBrowser) {
        return false;
    }
    std::string framed = message;
    // The text and its NUL go out in one locked WriteAll, so messages from two threads cannot mix.
    framed.push_back('\0');
    return WriteAll(m_toBrowser.Get(), framed);
}

void CPipeTransport::CloseCommands() {
    // Waits for a running Send, so the descriptor is not closed in the middle of its write.
    std::lock_guard lock(m_sendMutex);
    m_toBrowser.Reset();
}

void CPipeTransport::ReadLoop() {
    CNulSplitter splitter;
    std::array<char, 65536> buffer;
    for (;;) {
        pollfd waits[2] = {{m_fromBrowser.Get(), POLLIN, 0}, {m_stopRead.Get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Looked at first, so a stop wins over browser data that is still unread.
        if (waits[1].revents != 0) {
            return;  // stopped by the owner: no onClosed
        }
        if (waits[0].revents == 0) {
            continue;
        }
        const ssize_t got = ::read(m_fromBrowser.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the browser closed its end; a read error ends the loop the same way.
        if (got <= 0) {
            break;
        }
        for (std::string& message : splitter.Feed(buffer.data(), static_cast<std::size_t>(got))) {
            m_callbacks.onMessage(std::move(message));
        }
    }
    m_callbacks.onClosed();
}

}  // namespace kova
