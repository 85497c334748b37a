// The entry point: a mistake on the command line, --help and --version, the missing front
// end, and the single-instance lock that ends a second start at once and without a word.
#include "shell/client_main.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "shell/command_line.h"
#include "shell/instance_lock.h"
#include "support/forked_run.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::ChildRun;
using test::RunInChild;

// Runs the client's entry point in a child process and checks its exit code, its two output
// streams and whether a log file was left. Start passes the words through RunClientWith, which
// parses them as main would and calls RunClient with a usage text and a front end. Some tests take
// the instance lock in the parent first: a child that gets as far as the lock then ends with 1, so
// any other exit code shows that it answered earlier.
const std::vector<std::string> kStandinStarts = {"early", "late"};

std::string Usage() {
    return CommandLineUsage(kStandinStarts, "  frontend-command  what it does\n");
}

// The arguments come by value because argv needs writable characters. Its pointers lead into these
// strings, so args must not change once the loop has run. The closing null is not counted in the
// size, as with main's argc.
int RunClientWith(std::vector<std::string> args, const CClientFrontEnd& frontEnd) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    return RunClient(ParseCommandLine(static_cast<int>(args.size()), argv.data(), kStandinStarts),
                     Usage(), [&frontEnd] { return frontEnd; });
}

// A front end that says it was asked for a session and gives none, so the client ends at
// once with 0 after its start-up steps.
CClientFrontEnd NoSessionFrontEnd() {
    return CClientFrontEnd{[]() {
                               // The bytes go straight to the descriptor, so they do not depend on
                               // a stream being flushed when the child ends. The result is stored
                               // first because a cast on the call alone does not quiet every
                               // compiler's unused-result warning.
                               const ssize_t written = ::write(STDERR_FILENO, "session\n", 8);
                               static_cast<void>(written);
                               return std::unique_ptr<IClientSession>();
                           },
                           std::string()};
}

class EntryPointTest : public ::testing::Test {
  protected:
    ChildRun Start(const std::vector<std::string>& args,
                   const CClientFrontEnd& frontEnd = NoSessionFrontEnd()) {
        return RunInChild([&] { return RunClientWith(args, frontEnd); });
    }
    // Asked in the parent once the child has ended; the file on disk outlives the process that
    // wrote it.
    bool LogExists() const { return std::filesystem::exists(GetLogFilePath()); }

    // GoogleTest builds the fixture anew for each test, so a log from one test does not answer
    // another's LogExists.
    test::TempEnvironment m_env;
};

TEST_F(EntryPointTest, ASecondStartEndsWithOneAndNoOutput) {
    CInstanceLock first;
    // The lock must stay held while the child runs, so this object has to outlive the call to
    // Start.
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);

    const ChildRun second = Start({"kova4remedy", "--headless"});

    EXPECT_EQ(second.m_nExitCode, 1);
    EXPECT_EQ(second.m_strOut, "");
    EXPECT_EQ(second.m_strErr, "");
    // No log file means that the second start ended before it wrote its first log line.
    EXPECT_FALSE(LogExists());
}

TEST_F(EntryPointTest, TheOnlyInstanceRunsItsStartUp) {
    const ChildRun only = Start({"kova4remedy", "--headless"});

    EXPECT_EQ(only.m_nExitCode, 0);
    EXPECT_EQ(only.m_strErr, "session\n");
    ASSERT_TRUE(LogExists());
    EXPECT_NE(test::ReadFile(GetLogFilePath()).find("Kova client starting up"), std::string::npos);
}

TEST_F(EntryPointTest, HelpAndVersionAnswerWithoutTheLock) {
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);

    const ChildRun help = Start({"kova4remedy", "--headless", "--help"});
    EXPECT_EQ(help.m_nExitCode, 0);
    EXPECT_NE(help.m_strOut.find("Usage: kova4remedy"), std::string::npos);
    EXPECT_NE(help.m_strOut.find("--version"), std::string::npos);
    EXPECT_NE(help.m_strOut.find("frontend-command  what it does"), std::string::npos);
    // Comparing the whole text shows that nothing is printed around the usage; the searches above
    // tell which part is missing when it fails.
    EXPECT_EQ(help.m_strOut, Usage());
    EXPECT_EQ(help.m_strErr, "");

    const ChildRun version = Start({"kova4remedy", "--version", "-sim"});
    EXPECT_EQ(version.m_nExitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(version.m_strOut.rfind("Kova4Remedy version ", 0), 0u) << version.m_strOut;
    EXPECT_EQ(version.m_strErr, "");
    EXPECT_FALSE(LogExists());
}

TEST_F(EntryPointTest, WithoutAFrontEndItSaysWhyAndEndsWithTwo) {
    CClientFrontEnd none = NoSessionFrontEnd();
    // The empty creator is what marks the front end as absent; the text beside it is the reason
    // printed after the program's name.
    none.m_create = nullptr;
    none.m_strAbsent = "no front end here; start it with --headless";

    const ChildRun run = Start({"kova4remedy"}, none);

    EXPECT_EQ(run.m_nExitCode, 2);
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_EQ(run.m_strErr, "kova4remedy: no front end here; start it with --headless\n");
    EXPECT_FALSE(LogExists());
}

TEST_F(EntryPointTest, AMistakeOnTheLineIsSaidBeforeHelpAndTheLock) {
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);

    const ChildRun run = Start({"kova4remedy", "--help", "--remedy", "never"});

    // The code tells three outcomes apart: 0 would mean that --help won although it stands first,
    // 1 that the lock was tried, and 2 that the mistake came before both.
    EXPECT_EQ(run.m_nExitCode, 2);
    EXPECT_EQ(run.m_strOut, "");
    EXPECT_EQ(run.m_strErr, "kova4remedy: --remedy takes one of early, late\n");
    EXPECT_FALSE(LogExists());
}

}  // namespace
}  // namespace kova
