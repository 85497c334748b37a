// A program run by a test: started with pipes on its standard input, output and error, ended
// with SIGKILL if it still runs when the test is done.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kova::test {

class CChildProcess {
  public:
    // argv[0] is the program's path. Throws std::runtime_error when it cannot be started.
    explicit CChildProcess(std::vector<std::string> argv);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // The read ends of its standard output and error, handed over once to whoever reads them.
    int TakeStdout();
    int TakeStderr();

    // Writes line + "\n" to its standard input; false when that failed.
    bool WriteLine(const std::string& line);
    void Signal(int signal) const;
    // Stops it (SIGSTOP) and returns once it has stopped; false when it did not within the
    // bound. Resume lets it go on.
    bool Pause(std::chrono::milliseconds bound);
    void Resume() const;

    // Its exit status once it ended within the bound (-1 when a signal ended it); nullopt
    // when it still runs.
    std::optional<int> WaitExit(std::chrono::milliseconds bound);
    // SIGKILL and reap, if it still runs.
    void Kill();
    pid_t Pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
};

}  // namespace kova::test
