// Starting the browser as a child: its pipes exactly on descriptors 3 and 4 whatever numbers
// pipe() hands out, no stray copies of either end (or end of file never comes), finding the
// program, and the command line it gets.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

#include "adapters/chromium/browser_process.h"
#include "adapters/chromium/chromium_browser.h"
#include "adapters/chromium/pipe_transport.h"
#include "foundation/data_folder.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Keeps descriptors 3 and 4 free while it lives, so that the next pipe() returns them, and puts
// back what the process had there (a test runner's descriptors) once every pipe is closed.
class FreeFixedDescriptors {
  public:
    FreeFixedDescriptors() {
        for (int fd : {3, 4}) {
            m_saved[fd - 3] = ::fcntl(fd, F_DUPFD_CLOEXEC, 100);
            ::close(fd);
        }
    }
    ~FreeFixedDescriptors() {
        for (int fd : {3, 4}) {
            if (m_saved[fd - 3] >= 0) {
                ::dup2(m_saved[fd - 3], fd);
                ::close(m_saved[fd - 3]);
            }
        }
    }

  private:
    int m_saved[2] = {-1, -1};
};

class ProcessTest : public ::testing::TestWithParam<bool> {
  protected:
    // The echo through a child, its pipes closed when it returns.
    void RunEcho();
};

// The child copies what it reads on 3 to 4: an echo only works when both sit exactly there,
// and it ends (and we see end of file) only when nobody else holds a copy of either pipe.
TEST_P(ProcessTest, ChildTalksOnThreeAndFourAndEndsWhenTheCommandPipeCloses) {
    std::optional<FreeFixedDescriptors> freed;
    if (GetParam()) {
        freed.emplace();
    }
    RunEcho();
}

void ProcessTest::RunEcho() {
    CBrowserProcess child({"/bin/sh", "-c", "exec cat <&3 >&4"}, "");
    std::mutex mutex;
    std::vector<std::string> echoed;
    std::atomic<bool> closed{false};
    CPipeTransport transport(child.TakeFromBrowser(), child.TakeToBrowser(),
                             {[&](std::string message) {
                                  std::lock_guard lock(mutex);
                                  echoed.push_back(std::move(message));
                              },
                              [&] { closed = true; }});
    ASSERT_TRUE(transport.Send("{\"id\":1}"));
    ASSERT_TRUE(transport.Send("{\"id\":2}"));
    ASSERT_TRUE(test::WaitFor([&] {
        std::lock_guard lock(mutex);
        return echoed.size() == 2;
    }));
    EXPECT_EQ(echoed[1], "{\"id\":2}");
    transport.CloseCommands();
    EXPECT_TRUE(test::WaitFor([&] { return closed.load(); }));
    EXPECT_EQ(child.WaitExit(std::chrono::seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ProcessTest, ::testing::Bool(), [](const auto& param) {
    return std::string(param.param ? "PipeReturnsThreeAndFour" : "PipeReturnsOtherNumbers");
});

// Descriptors of this process that a child would inherit, other than 0 to 4.
std::set<int> InheritableDescriptors() {
    std::set<int> inheritable;
    DIR* folder = ::opendir("/proc/self/fd");
    while (const dirent* entry = folder != nullptr ? ::readdir(folder) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 4 && fd != ::dirfd(folder) && (::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) {
            inheritable.insert(fd);
        }
    }
    if (folder != nullptr) {
        ::closedir(folder);
    }
    return inheritable;
}

// What a program run in place of the browser writes to its output.
std::string OutputOf(const std::vector<std::string>& argv, const std::string& path) {
    CBrowserProcess child(argv, path);
    EXPECT_EQ(child.WaitExit(std::chrono::seconds(10)), 0);
    return test::ReadFile(path);
}

TEST(BrowserProcess, ChildGetsNoStrayPipeEndsAndTheDefaultSigpipe) {
    test::TempEnvironment environment;
    ::signal(SIGPIPE, SIG_IGN);  // as the transport leaves it
    const std::set<int> inheritable = InheritableDescriptors();
    // "N -> target" per descriptor of ls itself; its own listing descriptor points into /proc.
    std::istringstream listing(
        OutputOf({"/bin/ls", "-l", "/proc/self/fd"}, environment.Root() + "/fds.txt"));
    std::set<int> descriptors;
    for (std::string line; std::getline(listing, line);) {
        const std::size_t arrow = line.find(" -> ");
        if (arrow != std::string::npos && line.compare(arrow + 4, 6, "/proc/") != 0) {
            descriptors.insert(std::stoi(line.substr(line.rfind(' ', arrow - 1) + 1)));
        }
    }
    for (const int fd : {0, 1, 2, 3, 4}) {
        EXPECT_TRUE(descriptors.erase(fd)) << "descriptor " << fd << " is not open in the child";
    }
    for (const int fd : descriptors) {
        EXPECT_TRUE(inheritable.count(fd)) << "descriptor " << fd << " leaked into the child";
    }
    const std::string status =
        OutputOf({"/bin/grep", "SigIgn", "/proc/self/status"}, environment.Root() + "/sig.txt");
    ASSERT_EQ(status.rfind("SigIgn:", 0), 0u) << status;
    EXPECT_EQ(std::stoul(status.substr(7), nullptr, 16) & (1ul << (SIGPIPE - 1)), 0u)
        << "the child inherited SIGPIPE ignored";
}

TEST(BrowserProcess, ExitStatusOfAProgramThatCannotRunIs127) {
    CBrowserProcess child({"/nonexistent/browser"}, "");
    EXPECT_EQ(child.WaitExit(std::chrono::seconds(10)), 127);
}

struct ProgramCase {
    const char* name;
    const char* program;  // "<bin>" stands for the test's own PATH folder
    bool found;
};

class FindProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FindProgramTest, LooksOnThePathOnlyForPlainNames) {
    test::TempEnvironment environment;
    const std::string bin = environment.Root() + "/bin";
    ::mkdir(bin.c_str(), 0700);
    test::WriteFile(bin + "/browser", "#!/bin/sh\n");
    ::chmod((bin + "/browser").c_str(), 0700);
    test::WriteFile(bin + "/plain-file", "");
    ::mkdir((bin + "/folder").c_str(), 0700);
    environment.Set("PATH", "/nonexistent:" + bin);
    std::string program = GetParam().program;
    if (program.rfind("<bin>", 0) == 0) {
        program = bin + program.substr(5);
    }
    const std::optional<std::string> found = FindBrowserProgram(program);
    ASSERT_EQ(found.has_value(), GetParam().found);
    if (found) {
        EXPECT_EQ(*found, program.find('/') != std::string::npos ? program : bin + "/" + program);
    }
}

const ProgramCase kProgramCases[] = {
    {"NameOnThePath", "browser", true},
    {"NameNotOnThePath", "no-such-browser", false},
    {"NotExecutable", "plain-file", false},
    {"AFolder", "folder", false},
    {"PathAsGiven", "<bin>/browser", true},
    {"PathNotThere", "<bin>/gone", false},
    {"Empty", "", false},
};
INSTANTIATE_TEST_SUITE_P(Program, FindProgramTest, ::testing::ValuesIn(kProgramCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct StartCase {
    const char* name;
    const char* program;
    const char* error;     // Launch's own failure; empty when the failure comes later
    const char* logged;    // the line the failure that comes later leaves
    unsigned profileMode;  // the profile folder was made 0755; a start makes it private
};

const StartCase kStartCases[] = {
    {"MissingProgram", "no-such-browser",
     "the browser program \"no-such-browser\" was not found (install chromium or name the "
     "browser)",
     "", 0755},
    // Like a browser that hands its page to one already running on the same profile.
    {"EndsAtOnce", "/bin/true", "",
     "CMainDlg.PostToRemedyThin. the browser did not start: the browser is gone (it ended with "
     "status 0; is its profile folder in use by another browser?)",
     0700},
};

class StartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTest, FailedStartSaysWhy) {
    test::TempEnvironment environment;
    const std::string profile = environment.Root() + "/browser";
    ::mkdir(profile.c_str(), 0755);
    test::FakeMainLoop loop;
    CChromiumBrowser browser(loop);
    CBrowserLaunch launch;
    launch.m_strProgram = GetParam().program;
    launch.m_strProfileFolder = profile;
    EXPECT_EQ(browser.Launch(launch).m_strError, GetParam().error);
    if (*GetParam().logged != '\0') {
        EXPECT_TRUE(test::WaitFor([&] {
            loop.RunPending();
            return test::ReadFile(GetLogFilePath()).find(GetParam().logged) != std::string::npos;
        })) << test::ReadFile(GetLogFilePath());
    }
    struct stat folder {};
    ASSERT_EQ(::stat(profile.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, GetParam().profileMode);
    EXPECT_EQ(browser.Evaluate("1").m_strError, "no browser tab is controlled");
}

INSTANTIATE_TEST_SUITE_P(Failures, StartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BrowserArguments, NoSandboxOnlyAsRootAndHeadlessOnlyWhenAsked) {
    for (const bool root : {false, true}) {
        for (const bool headless : {false, true}) {
            CBrowserLaunch launch;
            launch.m_strProfileFolder = "/data/Tarn/browser";
            launch.m_bHeadless = headless;
            const std::vector<std::string> arguments = BrowserArguments(launch, root);
            SCOPED_TRACE(testing::Message() << "root " << root << " headless " << headless);
            EXPECT_THAT(arguments, Contains("--remote-debugging-pipe"));
            EXPECT_THAT(arguments, Contains("--user-data-dir=/data/Tarn/browser"));
            EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--no-sandbox"), root);
            EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--headless"), headless);
            EXPECT_THAT(arguments, Not(Contains("--remote-debugging-port")));
        }
    }
}

}  // namespace
}  // namespace kova
