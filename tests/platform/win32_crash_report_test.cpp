// Real crashes of a child program on Windows (under Wine): an access violation and an uncaught
// exception leave crash.txt in the data folder, and the program still ends as the crash it was.
#include <io.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Wine's own debugger looks at an unhandled fault before the process ends.
constexpr std::chrono::milliseconds kBound = 60s;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the report ends with CR LF";
    return lines;
}

struct CrashCase {
    const char* name;
    const char* mode;
    const char* codeLine;
    std::uint32_t exitCode;
    const char* flagsLine;
    bool fromFault;  // the chain starts at the fault's own address
};

class Win32CrashReportTest : public ::testing::TestWithParam<CrashCase> {
  protected:
    std::string ReportPath() const { return m_env.DataFolder() + "/crash.txt"; }
    test::TempEnvironment m_env;
};

TEST_P(Win32CrashReportTest, TheCrashLeavesItsReportAndEndsTheProgramAsItself) {
    const CrashCase& crash = GetParam();
    // An older, longer report is replaced, not overwritten in part.
    const std::string folder = m_env.DataFolder();
    std::filesystem::create_directories(std::u8string(folder.begin(), folder.end()));
    test::WriteFile(ReportPath(), std::string(8000, 'x'));

    test::CChildProcess child({KOVA_CRASH_CHILD_PATH, crash.mode});
    // Nobody reads its outputs: Wine's debugger, started on the fault, may keep them open after
    // the program has gone, and a reader waiting for their end would wait for ever.
    ::_close(child.TakeStdout());
    ::_close(child.TakeStderr());
    const std::optional<int> exitCode = child.WaitExit(kBound);
    ASSERT_TRUE(exitCode.has_value()) << "the crashed program did not end";
    EXPECT_EQ(static_cast<std::uint32_t>(*exitCode), crash.exitCode);

    const std::string report = test::ReadFile(ReportPath());
    EXPECT_EQ(report.find('x'), std::string::npos);
    const std::vector<std::string> lines = Lines(report);
    ASSERT_GE(lines.size(), 8u) << report.substr(0, 1000);
    EXPECT_EQ(lines[0], std::string(52, '*'));
    EXPECT_EQ(lines[1], "*** A Program Fault occurred:");
    EXPECT_EQ(lines[2], crash.codeLine);
    EXPECT_EQ(lines[3], std::string(52, '*'));
    ASSERT_EQ(lines[4].rfind("***   Address: ", 0), 0u) << lines[4];
    EXPECT_GT(lines[4].size(), 15u);
    EXPECT_EQ(lines[5], crash.flagsLine);
    EXPECT_EQ(lines[6], crash.fromFault ? "" : lines[6]);
    if (crash.fromFault) {
        EXPECT_EQ(lines[7], "  Fault Occurred At $ADDRESS:" + lines[4].substr(15));
    } else {
        EXPECT_EQ(report.find("Fault Occurred At"), std::string::npos) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Crashes, Win32CrashReportTest,
                         ::testing::Values(CrashCase{"AccessViolation", "crash",
                                                     "*** Error code C0000005: ACCESS VIOLATION",
                                                     0xC0000005u, "***     Flags: 00000000", true},
                                           // abort's own exit code once the report is written
                                           CrashCase{"UncaughtException", "throw",
                                                     "*** Error code E06D7363: (unknown)", 3u,
                                                     "***     Flags: 00000001", false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace kova
