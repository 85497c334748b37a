// CFifoTrap over mkfifo(3) and a non-blocking reader.
#include "support/fifo_trap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/wait_for.h"

namespace kova::test {

// Plants a FIFO and finds out whether work blocks on it. With no reader a blocking write-only open
// waits, and RunsWithoutWaiting makes use of that. OpenReader ends such a wait and leaves m_reader
// open for Drain.
CFifoTrap::CFifoTrap(std::string path) : m_strPath(std::move(path)) {
    if (::mkfifo(m_strPath.c_str(), 0600) != 0) {
        throw std::runtime_error("mkfifo " + m_strPath + ": " + std::strerror(errno));
    }
}

void CFifoTrap::OpenReader() {
    if (!m_reader) {
        // O_NONBLOCK lets this open return though no writer exists, and keeps Drain's read from
        // waiting for data.
        m_reader.Reset(::open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }
}

bool CFifoTrap::RunsWithoutWaiting(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread runner([&] {
        work();
        done = true;
    });
    const bool inTime = WaitFor([&] { return done.load(); }, std::chrono::seconds(10));
    if (!inTime) {
        OpenReader();  // a writer waiting in open(2) goes on now
    }
    // work and done are captured by reference, so the thread must end before this frame does.
    runner.join();
    return inTime;
}

std::string CFifoTrap::Drain() {
    std::string text;
    char chunk[4096];
    for (ssize_t got; m_reader && (got = ::read(m_reader.Get(), chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    return text;
}

bool CFifoTrap::StillThere() const {
    struct stat info {};
    return ::lstat(m_strPath.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace kova::test
