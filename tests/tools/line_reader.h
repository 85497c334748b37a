// CLineReader: a program's output lines, read as they come by a thread of their own and
// waited for with a bound; shared by the tests that run the tools.
#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace kova::test {

constexpr std::chrono::milliseconds kServerBound{10000};

// Lines from a pipe, read as they come by a thread of their own (so the program never blocks
// on a full pipe) and waited for with a bound.
class CLineReader {
  public:
    CLineReader() = default;
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;
    ~CLineReader() {
        if (m_thread.joinable()) {
            m_thread.join();  // ends when the program's end closes the pipe
        }
    }

    void Start(int fd) {
        m_fd.Reset(fd);
        m_thread = std::thread([this] {
            char chunk[4096];
            for (ssize_t got; (got = ::read(m_fd.Get(), chunk, sizeof chunk)) > 0;) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_buffer.append(chunk, static_cast<std::size_t>(got));
                m_changed.notify_all();
            }
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bEnded = true;
            m_changed.notify_all();
        });
    }

    // The next line that starts with prefix (earlier lines are passed over); throws when none
    // comes within the bound.
    std::string WaitForLine(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + kServerBound;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                if (line.compare(0, prefix.size(), prefix) == 0) {
                    return line;
                }
                continue;
            }
            if (m_bEnded || !m_changed.wait_until(lock, deadline, [this] {
                    return m_bEnded || m_buffer.find('\n') != std::string::npos;
                })) {
                throw std::runtime_error("no output line starting with \"" + prefix + "\"");
            }
        }
    }

  private:
    CUniqueFd m_fd;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_buffer;
    bool m_bEnded = false;
};

}  // namespace kova::test
