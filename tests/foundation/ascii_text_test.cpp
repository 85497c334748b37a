// The ASCII text helpers: case, blanks and line breaks change only ASCII bytes, and bytes of
// other encodings (UTF-8 "é" is C3 A9, Latin-1 "É" is C9) pass untouched.
#include <gtest/gtest.h>

#include <string>

#include "foundation/ascii_text.h"

namespace kova {
namespace {

// Table-driven tests pin down how the text helpers treat case, blanks and breaks, down to bytes on
// either side of the letter ranges. A case struct holds an input with its expected results, a
// parameterized fixture hands one case to a test body, and the suite instantiation lists the
// cases. Plain tests at the end cover single characters and line breaks. The tests share no state,
// so they can run in any order.
struct CaseCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite and made of
    // letters, digits or underscores only.
    const char* m_szName;
    std::string m_strText;
    std::string m_strLower;
    std::string m_strWords;
};

class AsciiCaseTest : public ::testing::TestWithParam<CaseCase> {};

TEST_P(AsciiCaseTest, LowersAndJoinsWords) {
    EXPECT_EQ(LowerAsciiText(GetParam().m_strText), GetParam().m_strLower);
    // Takes the same raw text as the line above, so trimming, joining and lowering are all its own
    // work: a run such as tab, blank, tab between two words shrinks to one blank, and blanks at
    // the ends vanish.
    EXPECT_EQ(LowerWords(GetParam().m_strText), GetParam().m_strWords);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiCaseTest,
    ::testing::Values(CaseCase{"Empty", "", "", ""},
                      CaseCase{"Blanks", " \t\r\v\f", " \t\r\v\f", ""},
                      CaseCase{"Letters", "AbZ@[`{", "abz@[`{", "abz@[`{"},
                      CaseCase{"Words", "  Press\t \tDelete  LOG\r", "  press\t \tdelete  log\r",
                               "press delete log"},
                      // A line feed is no line blank: it stays inside the words.
                      CaseCase{"LineFeed", "A\nB", "a\nb", "a\nb"},
                      CaseCase{"NotAscii", "\xC3\x89T\xC9", "\xC3\x89t\xC9", "\xC3\x89t\xC9"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

struct CompareCase {
    const char* m_szName;
    std::string m_strText;
    std::string m_strOther;
    bool m_bEqual;
    bool m_bStartsWith;  // m_strText starts with m_strOther
};

class AsciiCompareTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(AsciiCompareTest, IgnoresAsciiCaseOnly) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.m_strText, c.m_strOther), c.m_bEqual);
    // Equality must not depend on the order of the arguments. The prefix test below is one-way:
    // "SIP/201" starts with "sip/", but "sip" does not start with "SIP/201".
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.m_strOther, c.m_strText), c.m_bEqual);
    EXPECT_EQ(StartsWithIgnoringAsciiCase(c.m_strText, c.m_strOther), c.m_bStartsWith);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AsciiCompareTest,
    ::testing::Values(CompareCase{"BothEmpty", "", "", true, true},
                      CompareCase{"EmptyPrefix", "Dial", "", false, true},
                      CompareCase{"OtherCase", "&Connect", "&cONNECT", true, true},
                      CompareCase{"Prefix", "SIP/201", "sip/", false, true},
                      CompareCase{"Longer", "sip", "SIP/201", false, false},
                      CompareCase{"OtherLetter", "Dial", "Dian", false, false},
                      // '@' and '`' sit next to 'A' and 'a' but are no letters.
                      CompareCase{"NextToLetters", "@", "`", false, false},
                      CompareCase{"LatinCapital", "\xC9", "\xE9", false, false}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

TEST(AsciiTextTest, UpperAsciiChangesLettersOnly) {
    EXPECT_EQ(UpperAscii('a'), 'A');
    EXPECT_EQ(UpperAscii('z'), 'Z');
    // '{' comes right after 'z'. A range check one too wide would subtract 32 and turn it into
    // '['.
    EXPECT_EQ(UpperAscii('{'), '{');
    EXPECT_EQ(UpperAscii('\xE9'), '\xE9');
    EXPECT_EQ(LowerAscii('\xC9'), '\xC9');
}

struct TrimCase {
    const char* m_szName;
    std::string m_strText;
    // The set of bytes to strip, given per case: with " \t\r" a leading vertical tab is text and
    // stays.
    std::string m_strBlanks;
    std::string m_strTrimmed;
};

class TrimmedTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimmedTest, RemovesTheGivenBlanksAtBothEnds) {
    EXPECT_EQ(Trimmed(GetParam().m_strText, GetParam().m_strBlanks), GetParam().m_strTrimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimmedTest,
    ::testing::Values(TrimCase{"Empty", "", std::string(kLineBlanks), ""},
                      TrimCase{"OnlyBlanks", " \t\r\v\f", std::string(kLineBlanks), ""},
                      TrimCase{"Inside", "\t a  b \r", std::string(kLineBlanks), "a  b"},
                      TrimCase{"LineFeedKept", "\na\n", std::string(kLineBlanks), "\na\n"},
                      TrimCase{"LineFeedSpace", "\n a\v\n", std::string(kAsciiSpace), "a"},
                      TrimCase{"OwnSet", "\v key \t\r", " \t\r", "\v key"},
                      TrimCase{"NoBreakSpace", "\xA0x\xA0", std::string(kAsciiSpace), "\xA0x\xA0"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

TEST(AsciiTextTest, LineBreaksBecomeBlanks) {
    // Each break byte becomes one blank, so CR LF gives two and the length stays 7.
    EXPECT_EQ(LineBreaksBlanked("a\r\nb\nc\r"), "a  b c ");
    // The explicit length keeps the NUL and the 'z' after it; without it the string would end
    // after two bytes.
    EXPECT_EQ(LineBreaksBlanked(std::string("\t\x1B\0z", 4)), std::string("\t\x1B\0z", 4));
}

TEST(AsciiTextTest, LineBlanksAreNoLineFeeds) {
    for (char c : kLineBlanks) {
        // Printed as a number, because a blank would not show in the failure message.
        EXPECT_TRUE(IsLineBlank(c)) << static_cast<int>(c);
    }
    EXPECT_FALSE(IsLineBlank('\n'));
    EXPECT_FALSE(IsLineBlank('\0'));
    EXPECT_FALSE(IsLineBlank('x'));
}

}  // namespace
}  // namespace kova
