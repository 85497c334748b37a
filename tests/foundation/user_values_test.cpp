// The per-user value store: where it lives, the dial placement's default and round trip.
#include "foundation/user_values.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_environment.h"

namespace kova {
namespace {

// Checks the dial placement through the file behind it, redirected into a temporary home by
// environment variables. One test feeds texts that must read as 0, one writes and compares the
// exact file and its permissions, and one moves the store by changing the variables. The helper
// keeps only the permission bits of a file's mode, so that they compare directly with 0700 and
// 0600.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(UserValuesTest, DialPlacementIsZeroUntilWritten) {
    test::TempEnvironment env;
    const std::string path = env.ConfigHome() + "/Tarn/registry.ini";
    EXPECT_EQ(GetUserValuesPath(), path);
    EXPECT_EQ(ReadDialPlacement(), 0) << "no file";
    // In turn: the section without the key, the key in the parent section only, an empty value and
    // a value that is no number.
    const char* contents[] = {"[Software\\Tarn\\Tarnpop]\n", "[Software\\Tarn]\nDialPlacement=3\n",
                              "[Software\\Tarn\\Tarnpop]\nDialPlacement=\n",
                              "[Software\\Tarn\\Tarnpop]\nDialPlacement=top\n"};
    for (const char* content : contents) {
        test::WriteFile(path, content);
        EXPECT_EQ(ReadDialPlacement(), 0) << content;
    }
}

TEST(UserValuesTest, DialPlacementRoundTrips) {
    test::TempEnvironment env;
    const std::string path = env.ConfigHome() + "/Tarn/registry.ini";
    EXPECT_TRUE(WriteDialPlacement(3));
    EXPECT_EQ(ReadDialPlacement(), 3);
    EXPECT_EQ(test::ReadFile(path), "[Software\\Tarn\\Tarnpop]\nDialPlacement=3\n");
    EXPECT_EQ(ModeOf(env.ConfigHome() + "/Tarn"), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);

    // Section and key are spelled in lower case with CRLF line ends. The write finds them
    // regardless of case and changes only the value, from 1 to 4.
    test::WriteFile(path, "[Other]\r\nKey=1\r\n[software\\tarn\\tarnpop]\r\ndialplacement=1\r\n");
    EXPECT_EQ(ReadDialPlacement(), 1);
    EXPECT_TRUE(WriteDialPlacement(4));
    EXPECT_EQ(ReadDialPlacement(), 4);
    EXPECT_EQ(test::ReadFile(path),
              "[Other]\r\nKey=1\r\n[software\\tarn\\tarnpop]\r\ndialplacement=4\r\n");
}

TEST(UserValuesTest, StoreFollowsTheConfigHome) {
    test::TempEnvironment env;
    const std::string home = env.Root() + "/home";
    env.Set("HOME", home);
    // An empty or relative XDG_CONFIG_HOME counts as unset, so the path falls back to .config
    // under HOME.
    for (const char* configHome : {"", "relative/config"}) {
        env.Set("XDG_CONFIG_HOME", std::string(configHome));
        EXPECT_EQ(GetUserValuesPath(), home + "/.config/Tarn/registry.ini");
    }
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_TRUE(WriteDialPlacement(2));
    EXPECT_EQ(test::ReadFile(home + "/.config/Tarn/registry.ini"),
              "[Software\\Tarn\\Tarnpop]\nDialPlacement=2\n");
}

}  // namespace
}  // namespace kova
