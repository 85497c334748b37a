// Starting, feeding and ending a test's child program.
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/wait_for.h"

namespace kova::test {
namespace {

// Resets the descriptor to -1, so closing twice cannot hit a number that has since been given to
// another file.
void CloseIfOpen(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

CChildProcess::CChildProcess(std::vector<std::string> argv) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int errors[2] = {-1, -1};
    // Close-on-exec keeps the spare pipe ends out of the program. The copies made by dup2 do not
    // inherit the flag, so its standard streams stay open.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(errors, O_CLOEXEC) != 0) {
        for (int fd : {input[0], input[1], output[0], output[1], errors[0], errors[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        throw std::runtime_error("pipe failed");
    }
    // Built before the fork, so the child allocates no memory before execv. The pointers refer to
    // argv's own strings, and the list must end with a null.
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(errors[1], STDERR_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(errors[1]);
    m_stdin = input[1];
    m_stdout = output[0];
    m_stderr = errors[0];
    // The destructor does not run when a constructor throws, so the pipe ends are closed here.
    if (m_pid < 0) {
        CloseIfOpen(m_stdin);
        CloseIfOpen(m_stdout);
        CloseIfOpen(m_stderr);
        throw std::runtime_error("fork failed");
    }
}

CChildProcess::~CChildProcess() {
    Kill();
    CloseIfOpen(m_stdin);
    CloseIfOpen(m_stdout);
    CloseIfOpen(m_stderr);
}

int CChildProcess::TakeStdout() {
    // Ownership passes to the caller, who must close it; a second call returns -1.
    const int fd = m_stdout;
    m_stdout = -1;
    return fd;
}

int CChildProcess::TakeStderr() {
    const int fd = m_stderr;
    m_stderr = -1;
    return fd;
}

bool CChildProcess::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // A partial write counts as a failure too.
    return m_stdin >= 0 &&
           ::write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void CChildProcess::CloseInput() {
    CloseIfOpen(m_stdin);
}

void CChildProcess::Signal(int signal) const {
    if (m_pid > 0) {
        ::kill(m_pid, signal);
    }
}

bool CChildProcess::Pause(std::chrono::milliseconds bound) {
    if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0) {
        return false;
    }
    int status = 0;
    // WUNTRACED makes waitpid report a stopped child and not just an ended one.
    return WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG | WUNTRACED) == m_pid; },
                   bound) &&
           WIFSTOPPED(status);
}

void CChildProcess::Resume() const {
    Signal(SIGCONT);
}

std::optional<int> CChildProcess::WaitExit(std::chrono::milliseconds bound) {
    if (m_pid <= 0) {
        return std::nullopt;
    }
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, bound)) {
        return std::nullopt;
    }
    // The child is reaped and its pid may be reused, so later Signal and Kill calls must do
    // nothing.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits without a bound, since SIGKILL ends even a stopped child.
void CChildProcess::Kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
}

}  // namespace kova::test
