// The start-up banner: reading the kernel release and the banner's lines in the log.
#include "shell/startup_banner.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

#include "foundation/data_folder.h"
#include "shell/version_table.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Numbers are read from the start of the text with a dot between them; at the first part that does
// not fit, reading ends and the remaining numbers stay 0.
TEST(StartupBannerTest, ReadsTheFirstThreeNumbersOfTheRelease) {
    struct Case {
        const char* release;
        unsigned major, minor, build;
    };
    // "6.1-rc3" ends at the dash, so the 3 is not taken as the build. "6.x.3" gives 6, 0, 0, as
    // nothing after the x is read. "vendor-6.1" does not begin with a digit, and a first number
    // too large for unsigned leaves all three at 0. A fourth number, as in "3.10.0.1160.el7", is
    // ignored.
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"6.18.44-fc-v3296", 6, 18, 44},
        {"3.10.0.1160.el7", 3, 10, 0},
        {"5.15", 5, 15, 0},
        {"6.1-rc3", 6, 1, 0},
        {"4", 4, 0, 0},
        {"", 0, 0, 0},
        {"vendor-6.1", 0, 0, 0},
        {"6.x.3", 6, 0, 0},
        {"99999999999.1.2", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        const COsVersion os = ParseOsRelease(c.release);
        EXPECT_EQ(os.m_nMajor, c.major);
        EXPECT_EQ(os.m_nMinor, c.minor);
        EXPECT_EQ(os.m_nBuild, c.build);
    }
}

// The text has CR LF between its lines but none at the end; the one at the end of the log entry is
// added when it is written.
TEST(StartupBannerTest, FormatsTheThreeLines) {
    EXPECT_EQ(FormatStartupBanner("Kova4Remedy", "2,5,1,0", COsVersion{6, 1, 0}),
              "Kova client starting up\r\n"
              "Kova4Remedy version: 2,5,1,0\r\n"
              "OS Major: 6 minor: 1 build: 0 version");
}

TEST(StartupBannerTest, WritesOneLogEntryWithThisProgramAndSystem) {
    test::TempEnvironment env;
    struct utsname names {};
    // The expected numbers come from the running kernel through the same parser, so the test holds
    // on any machine.
    ASSERT_EQ(::uname(&names), 0);
    const COsVersion os = ParseOsRelease(names.release);

    WriteStartupBanner();

    const std::string log = test::ReadFile(GetLogFilePath());
    // One entry: the time-stamp prefix, the banner, one CR LF.
    ASSERT_GT(log.size(), 25u);
    // Skips the 25 characters of the time stamp, which differ in each run; the size check above
    // keeps substr within the text. Comparing the whole rest also shows that nothing follows the
    // entry.
    EXPECT_EQ(log.substr(25),
              "Kova client starting up\r\n"
              "Kova4Remedy version: " +
                  GetVersionString(std::string(), "FileVersion") + "\r\nOS Major: " +
                  std::to_string(os.m_nMajor) + " minor: " + std::to_string(os.m_nMinor) +
                  " build: " + std::to_string(os.m_nBuild) + " version\r\n");
}

}  // namespace
}  // namespace kova
