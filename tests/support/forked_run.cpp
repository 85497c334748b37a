// Forking, capturing the child's output and waiting for its end.
#include "support/forked_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kova::test {
namespace {

// Runs work in a forked child and gathers its output through two pipes. The parent closes its own
// write ends, as ReadAll would otherwise never see the end, then reads standard output, standard
// error and the exit status in that order.
std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

}  // namespace

ChildRun RunInChild(const std::function<int()>& work) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        ::_exit(work());
    }
    ::close(out[1]);
    ::close(err[1]);
    ChildRun run;
    run.m_strOut = ReadAll(out[0]);
    run.m_strErr = ReadAll(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only the low eight bits of work's result arrive: 256 reads as 0.
    run.m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace kova::test
