// A program run by a test: started with pipes on its standard input, output and error, ended
// (SIGKILL, or TerminateProcess on Windows) if it still runs when the test is done.
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kova::test {

#ifdef _WIN32
using ProcessId = unsigned long;  // a DWORD
#else
using ProcessId = pid_t;
#endif

class CChildProcess {
  public:
    // argv[0] is the program's path. Throws std::runtime_error when it cannot be started.
    // On Windows under Wine a Linux program may be started too: see LinuxProgram below.
    explicit CChildProcess(std::vector<std::string> argv);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // The read ends of its standard output and error, handed over once to whoever reads them
    // (on Windows as C runtime descriptors, read with read and closed with close).
    int TakeStdout();
    int TakeStderr();

    // Writes line + "\n" to its standard input; false when that failed.
    bool WriteLine(const std::string& line);
    // Closes its standard input, so that it reads the input's end.
    void CloseInput();
#ifndef _WIN32
    // POSIX only: Windows has no signals to send, and Wine cannot deliver a console's control
    // events to another process. The one program the tests pause, kova-server, is a Linux
    // program without a handle under Wine, so there is nothing to suspend either.
    void Signal(int signal) const;
    // Stops it (SIGSTOP) and returns once it has stopped; false when it did not within the
    // bound. Resume lets it go on.
    bool Pause(std::chrono::milliseconds bound);
    void Resume() const;
#endif

    // Its exit status once it ended within the bound (-1 when a signal ended it; on Windows the
    // exit code, for a crash the exception's code such as C0000005); nullopt when it still runs.
    std::optional<int> WaitExit(std::chrono::milliseconds bound);
    // SIGKILL (TerminateProcess) and reap, if it still runs.
    void Kill();
    ProcessId Pid() const {
        return m_pid;
    }

#ifdef _WIN32
    // True for a Linux program started from a Windows test under Wine. Wine gives no handle of
    // such a process and cannot pass it pipes, so it runs behind a relay (tests/support/
    // linux_program_relay.py) on loopback sockets: Pid is 0, WaitExit never sees its end
    // (nullopt), and Kill closes its standard input, on which the relay ends it (Kill does not
    // wait for that; the end of its output shows it). A test that dies closes the input too.
    bool LinuxProgram() const {
        return m_bLinuxProgram;
    }
#endif

  private:
#ifdef _WIN32
    void* m_process = nullptr;
    void* m_stdin = nullptr;
    bool m_bLinuxProgram = false;
    ProcessId m_pid = 0;
#else
    pid_t m_pid = -1;
    int m_stdin = -1;
#endif
    int m_stdout = -1;
    int m_stderr = -1;
};

}  // namespace kova::test
