// Starting the browser with its pipes exactly on descriptors 3 and 4, and reaping it.
#include "adapters/chromium/browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/posix/writable_file.h"

namespace kova {
namespace {

// The browser reads commands on 3 and writes messages on 4.
constexpr int kCommandFd = 3;
constexpr int kMessageFd = 4;
// Child ends are moved above this first, so that placing one can never clobber the other.
constexpr int kAboveFixedFds = 10;

// stat follows symbolic links, so a link to a program counts. The S_ISREG test is needed because a
// folder usually passes the X_OK test too.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

struct PipeEnds {
    CUniqueFd read;
    CUniqueFd write;
};

PipeEnds MakePipe() {
    int ends[2];
    // Close-on-exec keeps these ends out of the browser, where only the dup2 copies made by
    // ExecChild survive. If the browser inherited our write end of the command pipe, it would hold
    // that pipe open itself and not see end of file when we close ours.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    return {CUniqueFd(ends[0]), CUniqueFd(ends[1])};
}

// A close-on-exec copy above the fixed descriptors; the original is closed.
CUniqueFd MoveHigh(CUniqueFd fd) {
    const int high = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, kAboveFixedFds);
    if (high < 0) {
        throw std::runtime_error(std::string("cannot move a pipe end: ") + std::strerror(errno));
    }
    return CUniqueFd(high);
}

CUniqueFd OpenOrThrow(const std::string& path, int flags) {
    // The mode 0600 counts only when O_CREAT makes the file. O_NOFOLLOW makes the open fail when
    // the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    return CUniqueFd(fd);
}

// The browser's output file: a FIFO or anything else planted there is refused, not waited on.
CUniqueFd OpenOutputOrThrow(const std::string& path) {
    CUniqueFd fd = OpenRegularFileForWriting(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!fd) {
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    return fd;
}

// In the child between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(char* const* argv, int input, int output, int commands, int messages) {
    // Input and output go first: either may itself sit on 3 or 4 and has to be copied before that
    // number is overwritten. The pipe ends are at 10 or above, out of reach of these calls.
    if (::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0 ||
        ::dup2(commands, kCommandFd) < 0 || ::dup2(messages, kMessageFd) < 0) {
        ::_exit(127);
    }
    // The client ignores SIGPIPE; the browser starts with the default.
    ::signal(SIGPIPE, SIG_DFL);
    // The signal mask survives exec, so signals blocked in the calling thread would stay blocked
    // in the browser.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv);
    ::_exit(127);
}

}  // namespace

std::optional<std::string> FindBrowserProgram(const std::string& program) {
    if (program.empty()) {
        return std::nullopt;
    }
    if (program.find('/') != std::string::npos) {
        return IsExecutableFile(program) ? std::optional(program) : std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // An empty entry means the current folder, and the <= lets a colon at the end count as one.
    // With PATH "/a:" the first round tries /a and sets start to 3, the size; the second tries "."
    // and sets it to 4, which ends the loop.
    while (start <= folders.size()) {
        std::size_t colon = folders.find(':', start);
        if (colon == std::string::npos) {
            colon = folders.size();
        }
        const std::string folder = folders.substr(start, colon - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        start = colon + 1;
    }
    return std::nullopt;
}

std::vector<std::string> BrowserArguments(const CBrowserLaunch& launch, bool bRunningAsRoot) {
    std::vector<std::string> arguments = {
        "--remote-debugging-pipe",
        "--user-data-dir=" + launch.m_strProfileFolder,
        "--no-first-run",
        "--no-default-browser-check",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-extensions",
        "--disable-gpu",
        "--no-pings",
        "--password-store=basic",
    };
    if (bRunningAsRoot) {
        arguments.push_back("--no-sandbox");
    }
    if (launch.m_bHeadless) {
        arguments.push_back("--headless");
    }
    arguments.push_back("about:blank");
    return arguments;
}

CBrowserProcess::CBrowserProcess(const std::vector<std::string>& argv,
                                 const std::string& outputPath) {
    if (argv.empty()) {
        throw std::runtime_error("no browser program");
    }
    PipeEnds commands = MakePipe();  // we write, the browser reads on 3
    PipeEnds messages = MakePipe();  // the browser writes on 4, we read
    const CUniqueFd childCommands = MoveHigh(std::move(commands.read));
    const CUniqueFd childMessages = MoveHigh(std::move(messages.write));
    const CUniqueFd input = OpenOrThrow("/dev/null", O_RDONLY);
    const CUniqueFd output =
        outputPath.empty() ? OpenOrThrow("/dev/null", O_WRONLY) : OpenOutputOrThrow(outputPath);

    std::vector<char*> pointers;
    for (const std::string& argument : argv) {
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error(std::string("cannot start the browser: ") + std::strerror(errno));
    }
    if (pid == 0) {
        ExecChild(pointers.data(), input.Get(), output.Get(), childCommands.Get(),
                  childMessages.Get());
    }
    m_pid = pid;
    // The child's ends close here as they go out of scope, so that we see end of file.
    m_toBrowser = std::move(commands.write);
    m_fromBrowser = std::move(messages.read);
}

CBrowserProcess::~CBrowserProcess() {
    // A reaped pid may already belong to another process, so the kill is sent only while no status
    // is stored.
    if (m_pid > 0 && !m_exitStatus) {
        ::kill(m_pid, SIGKILL);
        WaitExit(std::chrono::milliseconds::max());
    }
}

std::optional<int> CBrowserProcess::WaitExit(std::chrono::milliseconds bound) {
    // A child can be reaped only once, so later calls are answered from the stored status.
    if (m_exitStatus || m_pid <= 0) {
        return m_exitStatus;
    }
    const bool forever = bound == std::chrono::milliseconds::max();
    // Adding milliseconds::max() to the current time would overflow, so the unbounded case adds
    // zero and never looks at the deadline.
    const auto deadline =
        std::chrono::steady_clock::now() + (forever ? std::chrono::hours(0) : bound);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, forever ? 0 : WNOHANG);
        if (done == m_pid) {
            m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_exitStatus;
        }
        if (done < 0 && errno != EINTR) {
            m_exitStatus = -1;  // not ours to wait for any more
            return m_exitStatus;
        }
        // The deadline is tested after waitpid, so a bound of zero still polls once.
        if (!forever && std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        if (!forever) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

}  // namespace kova
