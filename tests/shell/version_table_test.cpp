// Version strings: the generated table of this program, and lookup by translation or, without
// one, by the user's language with the Unicode code page.
#include "shell/version_table.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/temp_environment.h"

namespace kova {
namespace {

// Checks the version's form, not its value, so a new release does not break the test. A name
// missing from the table and a module other than this program both give an empty string, not an
// error.
TEST(VersionTableTest, TheProgramCarriesItsNameAndFourPartVersion) {
    EXPECT_EQ(GetVersionString(std::string(), "ProductName"), "Kova4Remedy");
    const std::string version = GetVersionString(std::string(), "FileVersion");
    EXPECT_TRUE(std::regex_match(version, std::regex("[0-9]+,[0-9]+,[0-9]+,0"))) << version;
    EXPECT_EQ(GetVersionString(std::string(), "Comments"), "");
    EXPECT_EQ(GetVersionString(std::string("libother.so"), "ProductName"), "");
}

// Two blocks, so that a lookup under the wrong key finds the other value or nothing.
constexpr CVersionString kGerman[] = {{"ProductName", "deutsch"}};
constexpr CVersionString kGermanUnicode[] = {{"ProductName", "deutsch-unicode"}};
constexpr CVersionString kEnglishUnicode[] = {{"ProductName", "english-unicode"}};
// Each key is a language id followed by a code page, four hex digits each. German appears under
// two code pages so that a lookup with the right language but the wrong page is noticed.
constexpr CVersionBlock kBlocks[] = {
    {"040704E4", kGerman, 1},
    {"040704B0", kGermanUnicode, 1},
    {"040904B0", kEnglishUnicode, 1},
};

TEST(VersionTableTest, LooksUpByTranslationOrElseTheUsersLanguage) {
    const std::uint8_t german1252[] = {0x07, 0x04, 0xE4, 0x04};
    [[maybe_unused]] const std::uint8_t shortValue[] = {0x07, 0x04};
    const std::uint8_t french[] = {0x0C, 0x04, 0xB0, 0x04};
    struct Case {
        const char* name;
        const std::uint8_t* translation;
        std::size_t size;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"translation picks the block", german1252, 4, "en_US.UTF-8", "deutsch"},
        {"translation without its block", french, 4, "de_DE.UTF-8", ""},
    // Without a translation, the user's language: on Windows the system's setting, not the
    // locale variables.
#ifndef _WIN32
        {"no translation, German user", nullptr, 0, "de_DE.UTF-8", "deutsch-unicode"},
        {"no translation, English user", nullptr, 0, "en_GB", "english-unicode"},
        {"no translation, C locale", nullptr, 0, "C", "english-unicode"},
        {"a translation that is not 4 bytes is none", shortValue, 2, "de", "deutsch-unicode"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempEnvironment env;
        env.Set("LC_ALL", std::nullopt);
        env.Set("LC_MESSAGES", std::nullopt);
        env.Set("LANG", std::string(c.lang));
        const CVersionTable table{c.translation, c.size, kBlocks, 3};
        EXPECT_EQ(GetVersionString(table, "ProductName"), c.expected);
        EXPECT_EQ(GetVersionString(table, "FileVersion"), "");
    }
}

#ifndef _WIN32
TEST(VersionTableTest, TakesTheLanguageFromTheFirstLocaleVariableSet) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE", "de_DE", 0x040C}, {"", "de_DE", "fr_FR", 0x0407},
        {nullptr, nullptr, "es_ES@euro", 0x040A},  {nullptr, nullptr, "ja", 0x0411},
        {nullptr, nullptr, "POSIX", 0x0409},       {nullptr, nullptr, "frx_FR", 0x0409},
        {nullptr, nullptr, nullptr, 0x0409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-"));
        test::TempEnvironment env;
        const auto value = [](const char* text) {
            return text ? std::optional<std::string>(text) : std::nullopt;
        };
        env.Set("LC_ALL", value(c.all));
        env.Set("LC_MESSAGES", value(c.messages));
        env.Set("LANG", value(c.lang));
        EXPECT_EQ(UserDefaultLanguageId(), c.expected);
    }
}
#endif

}  // namespace
}  // namespace kova
