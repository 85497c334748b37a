// The logging level in the settings file: what reads as Minimal and Full, and writing it.
#include "foundation/logging_level.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ini_file.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Runs the logging level through a real kova.ini in a temporary data folder, once as text written
// by hand and once through the setter. The reading test rewrites the whole file for each row, so
// no row sees an earlier one's text. The writing test then looks at the level read back and at the
// exact bytes left in the file.
TEST(LoggingLevelTest, StoredTextGivesTheLevel) {
    test::TempEnvironment env;
    const std::string path = env.DataFolder() + "/kova.ini";
    EXPECT_EQ(GetLoggingLevel(), 0) << "no settings file";
    const struct {
        const char* content;
        int level;
    } cases[] = {
        {"[Logging]\nLevel=1\n", 1},  {"[Logging]\nLevel=0\n", 0}, {"[Logging]\nLevel=2\n", 2},
        {"[Logging]\nLevel=\n", 0},   {"[Logging]\nOther=1\n", 0}, {"[Logging]\nLevel=x1\n", 0},
        {"[logging]\nLEVEL= 1\n", 1}, {"[Extn]\nLevel=1\n", 0},
    };
    for (const auto& c : cases) {
        test::WriteFile(path, c.content);
        EXPECT_EQ(GetLoggingLevel(), c.level) << c.content;
    }
}

TEST(LoggingLevelTest, SetStoresTheLevelInDecimal) {
    test::TempEnvironment env;
    const std::string path = env.DataFolder() + "/kova.ini";
    test::WriteFile(path, "[Connection]\nServer=pbx\n");
    EXPECT_TRUE(SetLoggingLevel(1));
    EXPECT_EQ(GetLoggingLevel(), 1);
    EXPECT_TRUE(SetLoggingLevel(0));
    EXPECT_EQ(GetLoggingLevel(), 0);
    // The second call replaces the value stored by the first, so one Level line is left. The
    // section is added behind the existing one, which stays as it was.
    EXPECT_EQ(test::ReadFile(path), "[Connection]\nServer=pbx\n[Logging]\nLevel=0\n");
    EXPECT_EQ(CIniFile().ReadString("Connection", "Server", ""), "pbx");
}

}  // namespace
}  // namespace kova
