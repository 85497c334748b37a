// Real crashes in a child process that leave crash.txt behind and still end as crashes.
#include "shell/crash_report.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data_folder.h"
#include "support/fifo_trap.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

const std::string kStars52(52, '*');
const std::string kStars37(37, '*');

// A tail without CR LF is not returned but fails the check at the end. An empty text passes it and
// gives no lines, so callers assert the count before they index.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the report ends with CR LF";
    return lines;
}

// The sanitizer's null check would end the child before the fault.
__attribute__((no_sanitize("null"))) void WriteThroughNull() {
    // The pointer itself is volatile, so the compiler has to load it and cannot count on its being
    // null; the volatile target keeps the store from being removed.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// An exception that leaves a thread's function ends in std::terminate. Thrown on the test's own
// thread, it could be caught by the test framework instead.
void ThrowOnAThread() {
    std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
}

class CrashReportTest : public ::testing::Test {
  protected:
    std::string ReportPath() const { return m_env.DataFolder() + "/crash.txt"; }
    test::TempEnvironment m_env;
};

TEST_F(CrashReportTest, ANullPointerWriteLeavesAReportAndEndsBySigsegv) {
    // An older, longer report is replaced, not overwritten in part.
    std::string folder;
    GetDataFolder(folder);
    // 8000 bytes are more than the 4096 a report's text can hold, so a file not emptied first
    // would still end in x.
    test::WriteFile(ReportPath(), std::string(8000, 'x'));

    EXPECT_EXIT(
        {
            InstallCrashHandler();
            WriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    const std::string report = test::ReadFile(ReportPath());
    EXPECT_EQ(report.find('x'), std::string::npos);
    const std::vector<std::string> lines = Lines(report);
    ASSERT_GE(lines.size(), 8u) << report.substr(0, 1000);
    EXPECT_EQ(lines[0], kStars52);
    EXPECT_EQ(lines[1], "*** A Program Fault occurred:");
    EXPECT_EQ(lines[2], "*** Error code C0000005: ACCESS VIOLATION");
    EXPECT_EQ(lines[3], kStars52);
    EXPECT_TRUE(lines[4].rfind("***   Address: ", 0) == 0) << lines[4];
    EXPECT_EQ(lines[5], "***     Flags: 00000001");  // SEGV_MAPERR
    EXPECT_EQ(lines[6], "");
    // The fault's own address starts the chain.
    EXPECT_EQ(lines[7], "  Fault Occurred At $ADDRESS:" + lines[4].substr(15));
#ifndef __OPTIMIZE__
    // With frame pointers the faulting function's caller is named.
    ASSERT_GE(lines.size(), 11u) << report.substr(0, 1000);
    EXPECT_EQ(lines[8].rfind("         with ", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10].rfind("***  0 called from $ADDRESS:", 0), 0u) << lines[10];
#endif
    struct stat info {};
    ASSERT_EQ(::stat(ReportPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CrashReportTest, OtherFaultsAreReportedByTheirSignalNumber) {
    EXPECT_EXIT(
        {
            InstallCrashHandler();
            ::raise(SIGILL);
        },
        ::testing::KilledBySignal(SIGILL), "");

    const std::vector<std::string> lines = Lines(test::ReadFile(ReportPath()));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "*** Error code 00000004: (unknown)");
    // SI_TKILL is -6, which as an unsigned 32-bit number in hex is FFFFFFFA.
    EXPECT_EQ(lines[5], "***     Flags: FFFFFFFA");  // SI_TKILL: sent, not a fault
}

TEST_F(CrashReportTest, AnUncaughtExceptionLeavesAReportWalkedFromTheHandler) {
    EXPECT_EXIT(
        {
            InstallCrashHandler();
            ThrowOnAThread();
        },
        ::testing::KilledBySignal(SIGABRT), "");

    const std::string report = test::ReadFile(ReportPath());
    const std::vector<std::string> lines = Lines(report);
    ASSERT_GE(lines.size(), 9u) << report;
    // The child ends by SIGABRT, yet the code line carries a value of its own and not that
    // signal's number.
    EXPECT_EQ(lines[2], "*** Error code E06D7363: (unknown)");
    EXPECT_EQ(lines[5], "***     Flags: 00000001");
    // No fault context: the chain starts at the handler's frame, with no fault address line.
    EXPECT_EQ(report.find("Fault Occurred At"), std::string::npos) << report;
    EXPECT_EQ(lines[6].rfind("         with ", 0), 0u) << lines[6];
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8].rfind("***  0 called from $ADDRESS:", 0), 0u) << lines[8];
    // How far the walk gets depends on the build and the library frames, so a second frame is not
    // demanded. If there is one, the marker has to stand directly above its call line.
    if (report.find("***  1 called from") != std::string::npos) {
        EXPECT_NE(report.find(kStars37 + "\r\n         Fault Occurred Here:\r\n***  1 called from"),
                  std::string::npos)
            << report;
    }
}

// A FIFO planted as crash.txt, read by someone or not: the crash still ends the process as
// itself, and nothing of the report goes into the FIFO.
TEST_F(CrashReportTest, AFifoInPlaceOfTheReportNeitherHoldsTheCrashNorGetsIt) {
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "with a reader" : "without a reader");
        std::string folder;
        GetDataFolder(folder);
        ::unlink(ReportPath().c_str());
        test::CFifoTrap fifo(ReportPath());
        if (read) {
            fifo.OpenReader();
        }
        EXPECT_EXIT(
            {
                ::alarm(20);  // a report waiting for a reader ends by SIGALRM instead
                InstallCrashHandler();
                WriteThroughNull();
            },
            ::testing::KilledBySignal(SIGSEGV), "");
        fifo.OpenReader();
        EXPECT_EQ(fifo.Drain(), "");
        EXPECT_TRUE(fifo.StillThere());
    }
}

// In a data folder another user owns, no report is written there.
TEST_F(CrashReportTest, ARefusedDataFolderGetsNoReport) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    std::string folder;
    GetDataFolder(folder);
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    EXPECT_EXIT(
        {
            InstallCrashHandler();
            WriteThroughNull();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    struct stat info {};
    EXPECT_NE(::lstat(ReportPath().c_str(), &info), 0);
}

}  // namespace
}  // namespace kova
