// Running the real kova-server in a test: the program with pipes on its standard input and
// output, and a raw loopback client that speaks frames to it.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/byte_array.h"
#include "frame_reader.h"
#include "unique_fd.h"

namespace kova::test {

constexpr std::chrono::milliseconds kServerBound{10000};

inline int RemainingMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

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

class CServerProcess {
  public:
    // Starts the program with --port 0 and the given arguments; reads the listening line.
    explicit CServerProcess(const std::vector<std::string>& args) {
        int input[2];
        int output[2];
        int errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
            ::pipe2(errors, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        std::vector<std::string> all = {KOVA_SERVER_PATH, "--port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(output[1], STDOUT_FILENO);
            ::dup2(errors[1], STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        ::close(errors[1]);
        m_stdin.Reset(input[1]);
        m_stdout.Start(output[0]);
        m_stderr.Start(errors[0]);
        std::string line;
        try {
            line = WaitForLine("kova-server listening on ");
        } catch (...) {
            Kill();  // the readers' threads end with the program
            throw;
        }
        const std::vector<std::string> match = Match(line, R"(listening on 127\.0\.0\.1:(\d+)$)");
        m_nPort = std::stoi(match[1]);
    }

    ~CServerProcess() { Kill(); }
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    int Port() const { return m_nPort; }

    void Command(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(m_stdin.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot write to the server");
        }
    }

    // The next line on standard output, or on standard error, that starts with prefix.
    std::string WaitForLine(const std::string& prefix) { return m_stdout.WaitForLine(prefix); }
    std::string WaitForErrorLine(const std::string& prefix) { return m_stderr.WaitForLine(prefix); }

    // Sends a signal and waits for the program to end; its exit status, or -1.
    int StopWith(int signal) {
        ::kill(m_pid, signal);
        const auto deadline = std::chrono::steady_clock::now() + kServerBound;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (RemainingMs(deadline) == 0) {
                return -1;
            }
            ::usleep(1000);
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The groups of the first match of pattern in line; throws when it does not match.
    static std::vector<std::string> Match(const std::string& line, const std::string& pattern) {
        std::smatch match;
        if (!std::regex_search(line, match, std::regex(pattern))) {
            throw std::runtime_error("\"" + line + "\" does not match " + pattern);
        }
        return std::vector<std::string>(match.begin(), match.end());
    }

  private:
    void Kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    CUniqueFd m_stdin;
    CLineReader m_stdout;
    CLineReader m_stderr;
    int m_nPort = 0;
};

// A raw client on 127.0.0.1.
class CRawClient {
  public:
    explicit CRawClient(int port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!m_fd ||
            ::connect(m_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot connect to the server");
        }
    }

    void Send(const CByteArray& bytes) {
        if (::send(m_fd.Get(), bytes.Data(), bytes.GetSize(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(bytes.GetSize())) {
            throw std::runtime_error("send failed");
        }
    }

    // The next whole frame, or nullopt when the server closed the connection or none came
    // within the bound.
    std::optional<CByteArray> NextFrame() {
        const auto deadline = std::chrono::steady_clock::now() + kServerBound;
        for (;;) {
            if (auto frame = m_reader.PopFrame()) {
                return frame;
            }
            if (m_bClosed) {
                return std::nullopt;
            }
            pollfd fd{m_fd.Get(), POLLIN, 0};
            if (::poll(&fd, 1, RemainingMs(deadline)) <= 0) {
                return std::nullopt;
            }
            std::uint8_t chunk[4096];
            const ssize_t got = ::recv(m_fd.Get(), chunk, sizeof chunk, 0);
            if (got <= 0) {
                m_bClosed = true;
                continue;
            }
            m_reader.Add(chunk, static_cast<std::size_t>(got));
        }
    }

    // True once the server has closed the connection (frames still queued are dropped).
    bool WaitClosed() {
        while (NextFrame()) {
        }
        return m_bClosed;
    }

    void Close() { m_fd.Reset(); }

  private:
    CUniqueFd m_fd;
    CFrameReader m_reader;
    bool m_bClosed = false;
};

}  // namespace kova::test
