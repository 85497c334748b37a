// CBrowserProcess: the browser as a child process, with its command pipe on its descriptor 3
// and its message pipe on descriptor 4, and the finding of the program and its arguments.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/unique_fd.h"
#include "ports/browser.h"

namespace kova {

// The program's path: a name with a slash as it stands, else the first executable of that name
// on the PATH; nullopt when there is none.
std::optional<std::string> FindBrowserProgram(const std::string& program);

// The browser's command line after the program: the pipe, the private profile, no first-run
// or background traffic, no sandbox only when running as root (where it refuses to start with
// one), headless when asked, and a blank first page.
std::vector<std::string> BrowserArguments(const CBrowserLaunch& launch, bool bRunningAsRoot);

class CBrowserProcess {
  public:
    // Starts argv (argv[0] a path) with the two pipes in place; its standard input is
    // /dev/null and its output replaces outputPath (/dev/null when empty). Throws
    // std::runtime_error with the reason when it cannot be started.
    CBrowserProcess(const std::vector<std::string>& argv, const std::string& outputPath);
    // Ends the child if it still runs (SIGKILL) and reaps it.
    ~CBrowserProcess();
    CBrowserProcess(const CBrowserProcess&) = delete;
    CBrowserProcess& operator=(const CBrowserProcess&) = delete;

    // Our ends of the pipes, handed over once to the transport.
    CUniqueFd TakeFromBrowser() { return std::move(m_fromBrowser); }
    CUniqueFd TakeToBrowser() { return std::move(m_toBrowser); }

    // Its exit status once it ended within the bound (-1 when a signal ended it); nullopt while
    // it runs.
    std::optional<int> WaitExit(std::chrono::milliseconds bound);
    pid_t Pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    std::optional<int> m_exitStatus;
    CUniqueFd m_fromBrowser;
    CUniqueFd m_toBrowser;
};

}  // namespace kova
