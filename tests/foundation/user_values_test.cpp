// The per-user value store: where it lives, the dial placement's default and round trip. On
// Windows the store is the current user's registry, elsewhere a profile file.
#include "foundation/user_values.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_environment.h"

namespace kova {
namespace {

#ifdef _WIN32

// Checks how the dial placement is read and written by going behind the functions to the store
// itself, in one set of tests for Windows and another for other systems. Each set plants missing
// or unusable values that must read as 0, then writes through WriteDialPlacement and inspects the
// raw result. Every test creates its TempEnvironment before it touches the store, and the file
// tests build their expected paths from it.
void SetValue(const wchar_t* key, DWORD type, const void* data, DWORD size) {
    // A fatal assertion leaves only this helper, so the calling test still goes on to its own
    // check.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"DialPlacement", type, data, size),
              ERROR_SUCCESS);
}

TEST(UserValuesTest, DialPlacementIsZeroUntilWritten) {
    test::TempEnvironment env;
    EXPECT_EQ(ReadDialPlacement(), 0) << "no key";
    const DWORD three = 3;
    // Each case would give 3 if the reader were less strict: the right value under the wrong key,
    // the text "3", and eight bytes of which the first four form a little-endian 3.
    const struct {
        const char* name;
        const wchar_t* key;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {"a number under the parent key", L"Software\\Tarn", REG_DWORD, &three, sizeof three},
        {"text, not a number", L"Software\\Tarn\\Tarnpop", REG_SZ, L"3", 2 * sizeof(wchar_t)},
        {"a number of eight bytes", L"Software\\Tarn\\Tarnpop", REG_BINARY, "\3\0\0\0\0\0\0\0", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tarn");
        SetValue(c.key, c.type, c.data, c.size);
        EXPECT_EQ(ReadDialPlacement(), 0);
    }
}

TEST(UserValuesTest, DialPlacementRoundTrips) {
    test::TempEnvironment env;
    // Zero comes last, after 4, so reading 0 shows that it was really stored and is not just the
    // result for a missing value.
    for (const int placement : {3, 4, 0}) {
        EXPECT_TRUE(WriteDialPlacement(placement));
        EXPECT_EQ(ReadDialPlacement(), placement);
        // Where the system keeps it: a DWORD value of the current user's.
        DWORD raw = 99;
        // Set anew on each turn, because RegGetValueW takes the buffer's size from it and stores
        // the size of the data in it.
        DWORD size = sizeof raw;
        EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Tarn\\Tarnpop", L"DialPlacement",
                                 RRF_RT_REG_DWORD, nullptr, &raw, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(raw, static_cast<DWORD>(placement));
    }
}

#else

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
    // In order: the section without the key, the key under the parent section only, an empty
    // value, and text without a leading number.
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

    // Replaces the file with one using CRLF, lower-case names and a foreign section. The write
    // must find the existing entry despite its case and change only the digit, from 1 to 4, with
    // no second section added.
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
    // An empty or relative XDG_CONFIG_HOME counts as unset, as the XDG base directory rules
    // require, so the path falls back to .config under HOME.
    for (const char* configHome : {"", "relative/config"}) {
        env.Set("XDG_CONFIG_HOME", std::string(configHome));
        EXPECT_EQ(GetUserValuesPath(), home + "/.config/Tarn/registry.ini");
    }
    // Here the variable is removed altogether, which is different from setting it to an empty
    // string, and the write has to reach the same fallback path.
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_TRUE(WriteDialPlacement(2));
    EXPECT_EQ(test::ReadFile(home + "/.config/Tarn/registry.ini"),
              "[Software\\Tarn\\Tarnpop]\nDialPlacement=2\n");
}

#endif

}  // namespace
}  // namespace kova
