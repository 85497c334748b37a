// The entry point's command line and guard: the "sim" switch as the last word of the line,
// --help and --version, the missing desktop front end, and the single-instance lock that ends
// a second start at once and without a word.
#include "shell/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "shell/client_main.h"
#include "shell/instance_lock.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

TEST(SimulatorSwitchTest, CountsOnlyAsTheLastThingOnTheLine) {
    const struct {
        const char* m_szLine;
        bool m_bSimulator;
    } cases[] = {
        {"/usr/bin/kova4remedy --headless -sim", true},
        {"/usr/bin/kova4remedy /SIM", true},
        {"kova4remedy -Sim", true},
        {"kova4remedy --sim", true},  // the second "-" starts the switch
        {"kova4remedy -sim -x", false},
        {"kova4remedy -sim ", false},
        {"kova4remedy -simulator", false},
        {"kova4remedy sim", false},
        {"kova4remedy --headless", false},
        {"/usr/bin/kova4remedy", false},
        {"/opt/kova-sim/kova4remedy", false},  // a "-" in the path, "sim" not last
        {"/opt/kova-sim/kova4remedy --headless", false},
        {"/opt/kova/kova4remedy --help", false},
        {"", false},
        {"-", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasSimulatorSwitch(c.m_szLine), c.m_bSimulator) << '"' << c.m_szLine << '"';
    }
}

TEST(SimulatorSwitchTest, ScansTheWholeLineProgramPathIncluded) {
    std::string path = "/opt/x/-sim";
    std::string headless = "--headless";
    char* alone[] = {path.data()};
    char* followed[] = {path.data(), headless.data()};
    EXPECT_TRUE(HasSimulatorSwitch(JoinCommandLine(1, alone)));
    EXPECT_EQ(JoinCommandLine(2, followed), "/opt/x/-sim --headless");
    EXPECT_FALSE(HasSimulatorSwitch(JoinCommandLine(2, followed)));
}

// What a child process that ran RunClient left behind.
struct ChildRun {
    int m_nExitCode = -1;
    std::string m_strOut;
    std::string m_strErr;
};

std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Runs work in a forked child with standard output and error captured; its return value is
// the child's exit status.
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
    // Small outputs: the pipes cannot fill before the child ends.
    run.m_strOut = ReadAll(out[0]);
    run.m_strErr = ReadAll(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.m_nExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int RunClientWith(std::vector<std::string> args, const CClientFrontEnd& frontEnd) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return RunClient(static_cast<int>(args.size()), argv.data(), frontEnd);
}

// A front end that says it was asked for a session and gives none, so the client ends at
// once with 0 after its start-up steps.
CClientFrontEnd NoSessionFrontEnd() {
    return CClientFrontEnd{"  frontend-command  what it does\n", []() {
                               const ssize_t written = ::write(STDERR_FILENO, "session\n", 8);
                               static_cast<void>(written);
                               return std::unique_ptr<IClientSession>();
                           }};
}

class EntryPointTest : public ::testing::Test {
  protected:
    ChildRun Start(const std::vector<std::string>& args,
                   const CClientFrontEnd& frontEnd = NoSessionFrontEnd()) {
        return RunInChild([&] { return RunClientWith(args, frontEnd); });
    }
    bool LogExists() const { return std::filesystem::exists(GetLogFilePath()); }

    test::TempEnvironment m_env;
};

TEST_F(EntryPointTest, LockFileIsTheGuidInTheRuntimeFolderElseTheDataFolder) {
    const std::string name = kInstanceLockName;
    ASSERT_EQ(name.size(), 38u);
    EXPECT_EQ(name.front(), '{');
    EXPECT_EQ(name.back(), '}');
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            EXPECT_EQ(c, '-') << i;
        } else {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << i;
        }
    }

    EXPECT_EQ(CInstanceLock::LockFilePath(), m_env.Root() + "/run/" + name);
    CInstanceLock lock;
    ASSERT_EQ(lock.Acquire(), CInstanceLock::Result::Taken);
    struct stat info {};
    ASSERT_EQ(::stat(CInstanceLock::LockFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    m_env.Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(CInstanceLock::LockFilePath(), m_env.DataFolder() + "/" + name);
}

TEST_F(EntryPointTest, ASecondStartEndsWithOneAndNoOutput) {
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);

    const ChildRun second = Start({"kova4remedy", "--headless"});

    EXPECT_EQ(second.m_nExitCode, 1);
    EXPECT_EQ(second.m_strOut, "");
    EXPECT_EQ(second.m_strErr, "");
    EXPECT_FALSE(LogExists());
}

TEST_F(EntryPointTest, TheOnlyInstanceRunsItsStartUp) {
    const ChildRun only = Start({"kova4remedy", "--headless"});

    EXPECT_EQ(only.m_nExitCode, 0);
    EXPECT_EQ(only.m_strErr, "session\n");
    ASSERT_TRUE(LogExists());
    EXPECT_NE(test::ReadFile(GetLogFilePath()).find("Kova client starting up"), std::string::npos);
}

TEST_F(EntryPointTest, LockHeldElsewhereIsSeenFromAnotherProcess) {
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);
    const ChildRun child = RunInChild([] {
        CInstanceLock second;
        return static_cast<int>(second.Acquire());
    });
    EXPECT_EQ(child.m_nExitCode, static_cast<int>(CInstanceLock::Result::HeldElsewhere));
}

TEST_F(EntryPointTest, ALinkInTheLockFilesPlaceIsRemovedNotFollowed) {
    const std::string path = CInstanceLock::LockFilePath();
    const std::string target = m_env.Root() + "/elsewhere";
    for (const bool targetExists : {true, false}) {
        std::filesystem::remove(path);
        std::filesystem::remove(target);
        if (targetExists) {
            test::WriteFile(target, "kept");
        }
        std::filesystem::create_symlink(target, path);

        CInstanceLock first;
        ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken) << first.Failure();
        EXPECT_EQ(first.RemovedLink(), path);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        if (targetExists) {
            EXPECT_EQ(test::ReadFile(target), "kept");
        } else {
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
        }
        const ChildRun second = RunInChild([] {
            CInstanceLock other;
            return static_cast<int>(other.Acquire());
        });
        EXPECT_EQ(second.m_nExitCode, static_cast<int>(CInstanceLock::Result::HeldElsewhere))
            << targetExists;
    }
}

TEST_F(EntryPointTest, HelpAndVersionAnswerWithoutTheLock) {
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);

    const ChildRun help = Start({"kova4remedy", "--headless", "--help"});
    EXPECT_EQ(help.m_nExitCode, 0);
    EXPECT_NE(help.m_strOut.find("Usage: kova4remedy"), std::string::npos);
    EXPECT_NE(help.m_strOut.find("--version"), std::string::npos);
    EXPECT_NE(help.m_strOut.find("frontend-command  what it does"), std::string::npos);
    EXPECT_EQ(help.m_strErr, "");

    const ChildRun version = Start({"kova4remedy", "--version", "-sim"});
    EXPECT_EQ(version.m_nExitCode, 0);
    EXPECT_EQ(version.m_strOut.rfind("Kova4Remedy version ", 0), 0u) << version.m_strOut;
    EXPECT_EQ(version.m_strErr, "");
    EXPECT_FALSE(LogExists());
}

TEST_F(EntryPointTest, WithoutAFrontEndItSaysSoAndEndsWithTwo) {
    CClientFrontEnd none = NoSessionFrontEnd();
    none.m_create = nullptr;

    const ChildRun run = Start({"kova4remedy"}, none);

    EXPECT_EQ(run.m_nExitCode, 2);
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_NE(run.m_strErr.find("--headless"), std::string::npos);
    EXPECT_EQ(std::count(run.m_strErr.begin(), run.m_strErr.end(), '\n'), 1);
    EXPECT_FALSE(LogExists());
}

}  // namespace
}  // namespace kova
