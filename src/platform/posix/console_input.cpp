// CStoppableInput over poll(2): the input and the read end of a self-pipe, which Stop writes to.
#include "platform/console_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/last_error.h"
#include "platform/posix/unique_fd.h"

namespace kova {

struct CStoppableInput::CNative {
    int m_nInput = -1;
    CUniqueFd m_wakeRead;
    CUniqueFd m_wakeWrite;
};

namespace {

std::string FailureOf(const char* call) {
    return std::string(call) + " failed. " + SystemErrorText(LastErrorNumber());
}

}  // namespace

std::intptr_t CStoppableInput::StandardInput() noexcept {
    return STDIN_FILENO;
}

CStoppableInput::CStoppableInput(std::intptr_t input) : m_pNative(std::make_unique<CNative>()) {
    m_pNative->m_nInput = static_cast<int>(input);
}

CStoppableInput::~CStoppableInput() = default;

bool CStoppableInput::Open(std::string& failure) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        failure = FailureOf("pipe");
        return false;
    }
    m_pNative->m_wakeRead.Reset(ends[0]);
    m_pNative->m_wakeWrite.Reset(ends[1]);
    return true;
}

void CStoppableInput::Close() {
    m_pNative->m_wakeRead.Reset();
    m_pNative->m_wakeWrite.Reset();
}

CStoppableInput::CRead CStoppableInput::Read(char* buffer, std::size_t capacity) {
    CNative& native = *m_pNative;
    for (;;) {
        pollfd fds[2] = {{native.m_nInput, POLLIN, 0}, {native.m_wakeRead.Get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {Outcome::Failed, 0, FailureOf("poll")};
        }
        if (fds[1].revents != 0) {
            return {Outcome::Stopped, 0, {}};
        }
        if ((fds[0].revents & POLLNVAL) != 0) {
            return {Outcome::Gone, 0, {}};
        }
        if (fds[0].revents == 0) {
            continue;
        }
        const ssize_t got = read(native.m_nInput, buffer, capacity);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return {Outcome::Failed, 0, FailureOf("read")};
        }
        if (got == 0) {
            return {Outcome::Ended, 0, {}};
        }
        return {Outcome::Bytes, static_cast<std::size_t>(got), {}};
    }
}

void CStoppableInput::Stop() {
    const char wake = 1;
    while (write(m_pNative->m_wakeWrite.Get(), &wake, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace kova
