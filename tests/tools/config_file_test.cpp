// The tools' configuration reader: what each line hands the tool, and the line a fault is in.
#include "config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_environment.h"

namespace kova {
namespace {

// What the reader handed over, one text a call: "[section]" or "section:key=value" ("key"
// alone for a line without "=").
struct Recorded {
    // Sections and lines share one list in the order they came, so a single comparison also checks
    // that a line is handed over after its section.
    std::vector<std::string> m_calls;
    std::string m_strRefused;  // a key or section answered with "refused"

    // An empty answer lets the reader go on; any other text ends the reading and becomes the
    // error. The check for an empty m_strRefused matters for a line such as "  = v": its key is
    // empty and would otherwise equal the unset name and be refused.
    std::string Answer(const std::string& name) const {
        return !m_strRefused.empty() && name == m_strRefused ? "refused" : "";
    }

    // Both callbacks hold this, so the Recorded must outlive the reader and stay where it is while
    // the reader is used.
    CConfigReader Reader() {
        CConfigReader reader;
        reader.m_onSection = [this](const std::string& section) {
            m_calls.push_back("[" + section + "]");
            return Answer(section);
        };
        reader.m_onLine = [this](const CConfigLine& line) {
            // The "=" is written only when the line had one, which keeps "201" apart from "202 = "
            // although both have an empty value.
            m_calls.push_back(line.m_strSection + ":" + line.m_strKey +
                              (line.m_bHasEquals ? "=" + line.m_strValue : ""));
            return Answer(line.m_strKey);
        };
        return reader;
    }
};

TEST(ConfigFileTest, HandsEachSectionAndLineTrimmed) {
    Recorded recorded;
    std::string error;
    // "[ Server ]" comes back as "server" while the key "Port" keeps its capital. "Key=a=b" splits
    // at the first "=", leaving "a=b" as the value.
    ASSERT_TRUE(
        ReadConfigText("# note\r\n\t[ Server ]\r\n Port\t= 1 2 \r\n; x = y\n\n"
                       "[devices]\n201\n202 = \n  = v\nKey=a=b\n",
                       recorded.Reader(), error))
        << error;
    const std::vector<std::string> expected = {"[server]",       "server:Port=1 2", "[devices]",
                                               "devices:201",    "devices:202=",    "devices:=v",
                                               "devices:Key=a=b"};
    EXPECT_EQ(recorded.m_calls, expected);
}

TEST(ConfigFileTest, NamesTheLineOfAFault) {
    const struct {
        const char* m_szText;
        const char* m_szError;
    } cases[] = {
        {"\n\nkey = 1\n", "line 3: setting outside a section"},
        {"[a]\n[b\n", "line 2: bad section header"},
        {"[]\n", "line 1: bad section header"},
        // A header of blanks leaves no section: its lines are outside one.
        {"[a]\nb]\n[ ]\nk = 1\n", "line 4: setting outside a section"},
        {"[a]\nok = 1\n# c\nbad = 2\n", "line 4: refused"},
        {"[bad]\nok = 1\n", "line 1: refused"},
    };
    for (const auto& c : cases) {
        Recorded recorded;
        // The same refused name serves as a key in one case and as a section in another.
        recorded.m_strRefused = "bad";
        std::string error;
        EXPECT_FALSE(ReadConfigText(c.m_szText, recorded.Reader(), error)) << c.m_szText;
        EXPECT_EQ(error, c.m_szError) << c.m_szText;
    }
}

TEST(ConfigFileTest, LoadingSaysWhichFile) {
    test::TempEnvironment environment;
    const std::string path = environment.Root() + "/tool.conf";
    std::string error;
    // This parser always fails and repeats the text it was given, so the final error shows both
    // that the file's content arrived and that the path was put in front.
    const auto parse = [](const std::string& text, std::string& wrong) {
        wrong = "read " + text;
        return false;
    };
    // The file does not exist yet: the error must come from the loading itself, with nothing from
    // parse in it.
    EXPECT_FALSE(LoadConfigFile(path, parse, error));
    EXPECT_EQ(error, "cannot read " + path);
    test::WriteFile(path, "[a]\n");
    EXPECT_FALSE(LoadConfigFile(path, parse, error));
    EXPECT_EQ(error, path + ": read [a]\n");
}

TEST(ConfigFileTest, ReadsWholeNumbersInTheirRange) {
    const struct {
        const char* m_szText;
        bool m_bRead;
    } cases[] = {{"0", true}, {"65535", true}, {"65536", false}, {"-1", false},
                 {"", false}, {"1x", false},   {" 1", false},    {"99999999999", false}};
    for (const auto& c : cases) {
        // A refused text must leave the number alone; 7 is a start value that no text here spells.
        int number = 7;
        EXPECT_EQ(ReadNumber(c.m_szText, 0, 65535, number), c.m_bRead) << c.m_szText;
        if (!c.m_bRead) {
            EXPECT_EQ(number, 7) << c.m_szText;
        }
    }
}

}  // namespace
}  // namespace kova
