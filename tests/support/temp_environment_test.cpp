// TempEnvironment's own end: the folder goes with it, even when the process's log was left open
// in it, the next environment's log lines go into the next folder, and the per-user values one
// test wrote are not there for the next.
#include "support/temp_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "foundation/user_values.h"

namespace kova::test {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

TEST(TempEnvironmentTest, ItsFolderGoesWithItThoughTheLogWasOpenInIt) {
    std::string firstRoot;
    {
        TempEnvironment first;
        firstRoot = first.Root();
        AppendLog("into the first folder");
        ASSERT_TRUE(std::filesystem::exists(PathOf(GetLogFilePath())));
        ASSERT_EQ(GetLogFilePath().rfind(first.Root(), 0), 0u) << GetLogFilePath();
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf(firstRoot)));

    TempEnvironment second;
    AppendLog("into the second folder");
    EXPECT_EQ(GetLogFilePath().rfind(second.Root(), 0), 0u) << GetLogFilePath();
    EXPECT_NE(ReadFile(GetLogFilePath()).find("into the second folder"), std::string::npos);
}

TEST(TempEnvironmentTest, TheUserValuesOfOneAreNotThereForTheNext) {
    {
        TempEnvironment first;
        ASSERT_TRUE(WriteDialPlacement(3));
        ASSERT_EQ(ReadDialPlacement(), 3);
    }
    TempEnvironment second;
    EXPECT_EQ(ReadDialPlacement(), 0);
}

}  // namespace
}  // namespace kova::test
