// CLineReader: a program's output, read as it comes by a thread of its own, its lines waited
// for with a bound and its whole text at hand; shared by the tests that run the programs.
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

// What a pipe delivers, read as it comes by a thread of its own (so the program never blocks
// on a full pipe): its lines waited for one after another with a bound, or all its text.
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
                m_text.append(chunk, static_cast<std::size_t>(got));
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
            const auto newline = m_text.find('\n', m_nLinesRead);
            if (newline != std::string::npos) {
                std::string line = m_text.substr(m_nLinesRead, newline - m_nLinesRead);
                m_nLinesRead = newline + 1;
                if (line.compare(0, prefix.size(), prefix) == 0) {
                    return line;
                }
                continue;
            }
            if (m_bEnded || !m_changed.wait_until(lock, deadline, [this] {
                    return m_bEnded || m_text.find('\n', m_nLinesRead) != std::string::npos;
                })) {
                throw std::runtime_error("no output line starting with \"" + prefix + "\"");
            }
        }
    }

    // True once the pipe's writers are all gone (the program ended) within the bound.
    bool WaitEnded(std::chrono::milliseconds bound) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, bound, [this] { return m_bEnded; });
    }

    // Everything received so far, the lines WaitForLine passed over too.
    std::string Text() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
    // Whether the pipe is closed: everything the program wrote is in Text.
    bool Ended() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_bEnded;
    }

  private:
    CUniqueFd m_fd;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_text;
    std::size_t m_nLinesRead = 0;  // where the next line WaitForLine looks at begins
    bool m_bEnded = false;
};

}  // namespace kova::test
