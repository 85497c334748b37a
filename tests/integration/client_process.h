// The real kova4remedy in a test: the program with pipes on its standard input, output and
// error, each output collected as it comes. Needs kova_uses_client_program(<target>).
#pragma once

#ifdef _WIN32
#include <filesystem>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/line_reader.h"
#include "support/temp_environment.h"

namespace kova::test {

// Generous: the sanitizer builds are slow, and the client's start-up connects over TCP.
inline constexpr std::chrono::milliseconds kClientBound{30000};

// What becomes of the read end of the program's standard output.
enum class StdoutReader { Collected, Closed };

// The client program with pipes on its standard input, output and error.
class CClientProcess {
  public:
    // With StdoutReader::Closed nobody reads its standard output: the reader is gone before
    // the program writes there.
    explicit CClientProcess(std::vector<std::string> args,
                            StdoutReader reader = StdoutReader::Collected)
        : m_process(Argv(std::move(args))) {
        if (reader == StdoutReader::Collected) {
            m_stdout.Start(m_process.TakeStdout());
        } else {
            ::close(m_process.TakeStdout());
        }
        m_stderr.Start(m_process.TakeStderr());
    }
    ~CClientProcess() { m_process.Kill(); }
    CClientProcess(const CClientProcess&) = delete;
    CClientProcess& operator=(const CClientProcess&) = delete;

    void Send(const std::string& line) { ASSERT_TRUE(m_process.WriteLine(line)); }
#ifndef _WIN32
    void Signal(int signal) {
        m_process.Signal(signal);
    }
#endif
    ProcessId Pid() const {
        return m_process.Pid();
    }

    // The exit status once the program ended within the bound; nullopt when it did not end.
    std::optional<int> WaitExit(std::chrono::milliseconds bound = kClientBound) {
        return m_process.WaitExit(bound);
    }

    // True once everything the program wrote reached Out() and Err(): its exit can come
    // before its output's readers see the pipes' ends.
    bool WaitOutputEnded(std::chrono::milliseconds bound = kClientBound) {
        return m_stdout.WaitEnded(bound) && m_stderr.WaitEnded(bound);
    }

    const CLineReader& Out() const {
        return m_stdout;
    }
    const CLineReader& Err() const {
        return m_stderr;
    }

  private:
    static std::vector<std::string> Argv(std::vector<std::string> args) {
        args.insert(args.begin(), KOVA_CLIENT_PATH);
        return args;
    }

    // Declared before the collectors: they are destroyed first, after the program has ended.
    test::CChildProcess m_process;
    CLineReader m_stdout;
    CLineReader m_stderr;
};

// The client's data folder with its settings: the server on loopback at serverPort, the
// extension 201 preselected with extnItems ("Key=value\r\n" lines) after it, full logging.
inline void WriteClientSettings(const TempEnvironment& env, int serverPort,
                                const std::string& extnItems = std::string()) {
#ifdef _WIN32
    const std::string folder = env.DataFolder();
    std::filesystem::create_directories(
        std::filesystem::path(std::u8string(folder.begin(), folder.end())));
#else
    ::mkdir((env.Root() + "/data").c_str(), 0700);
    ::mkdir(env.DataFolder().c_str(), 0700);
#endif
    WriteFile(env.DataFolder() + "/kova.ini",
              "[Connection]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(serverPort) +
                  "\r\n[Extn]\r\nDevice=201\r\n" + extnItems + "[Logging]\r\nLevel=1\r\n");
}

}  // namespace kova::test
