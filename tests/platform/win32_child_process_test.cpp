// The Windows side of the tests' child programs: a Windows program on pipes, its exit code and
// its end by Kill; a Linux program (under Wine) behind the relay on sockets, ended by Kill.
#include "support/child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/line_reader.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kBound = 30s;

class Win32ChildProcessTest : public ::testing::Test {
  protected:
    void Start(std::vector<std::string> argv) {
        m_child.emplace(std::move(argv));
        m_out.Start(m_child->TakeStdout());
        m_err.Start(m_child->TakeStderr());
    }
    // The readers' threads end with the program.
    ~Win32ChildProcessTest() override {
        if (m_child) {
            m_child->Kill();
        }
    }
    std::optional<test::CChildProcess> m_child;
    test::CLineReader m_out;
    test::CLineReader m_err;
};

TEST_F(Win32ChildProcessTest, LinesGoInBothOutputsComeBackAndTheExitCodeIsTheProgramsOwn) {
    Start({KOVA_CRASH_CHILD_PATH, "echo"});
    EXPECT_NE(m_child->Pid(), 0u);

    ASSERT_TRUE(m_child->WriteLine("first line"));
    ASSERT_TRUE(m_child->WriteLine("second \"quoted\" \\\\"));
    EXPECT_EQ(m_out.WaitForLine("first"), "first line");
    EXPECT_EQ(m_out.WaitForLine("second"), "second \"quoted\" \\\\");
    EXPECT_EQ(m_err.WaitForLine("err "), "err first line");
    EXPECT_FALSE(m_child->WaitExit(0ms).has_value()) << "it still waits for its input";

    m_child->CloseInput();
    EXPECT_EQ(m_child->WaitExit(kBound), std::optional<int>(2));
    EXPECT_TRUE(m_out.WaitEnded(kBound));
}

TEST_F(Win32ChildProcessTest, ArgumentsArriveWholeThroughTheCommandLine) {
    // A space, a quote and trailing backslashes: the usage line names the program; a wrong
    // argument count is refused with 64.
    Start({KOVA_CRASH_CHILD_PATH, "a b", "c\"d\\"});
    EXPECT_EQ(m_child->WaitExit(kBound), std::optional<int>(64));
    EXPECT_NE(m_err.WaitForLine("usage: ").find("crash|throw|echo"), std::string::npos);
}

TEST_F(Win32ChildProcessTest, KillEndsAProgramThatStillRuns) {
    Start({KOVA_CRASH_CHILD_PATH, "echo"});
    const HANDLE watch =
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, m_child->Pid());
    ASSERT_NE(watch, nullptr);

    m_child->Kill();

    EXPECT_EQ(::WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(watch, &code));
    EXPECT_EQ(code, 137u);
    ::CloseHandle(watch);
    EXPECT_TRUE(m_out.WaitEnded(kBound));
}

TEST_F(Win32ChildProcessTest, ALinuxProgramTalksThroughTheRelayAndKillEndsIt) {
    Start({"/bin/sh", "-c", "read line; echo \"got $line\"; echo oops >&2; exec sleep 600"});
    ASSERT_TRUE(m_child->LinuxProgram());

    ASSERT_TRUE(m_child->WriteLine("hello there"));
    EXPECT_EQ(m_out.WaitForLine("got "), "got hello there");
    EXPECT_EQ(m_err.WaitForLine("oops"), "oops") << m_err.Text();
    EXPECT_FALSE(m_out.WaitEnded(0ms));

    m_child->Kill();
    // The sleep would hold its output open for ten minutes.
    EXPECT_TRUE(m_out.WaitEnded(kBound));
    EXPECT_TRUE(m_err.WaitEnded(kBound));
}

}  // namespace
}  // namespace kova
