// The insertion script: field ids that may stand in it, and caller texts that can never end
// or bend its string.
#include <gtest/gtest.h>

#include "pop/web_pop_script.h"

namespace kova {
namespace {

TEST(WebPopScriptTest, OnlyDigitsAreAFieldId) {
    EXPECT_TRUE(IsFieldId("536870913"));
    for (const std::string id : {"", "1a", "1);alert(1", " 1", "-1", "1.5", "\xD9\xA1"}) {
        EXPECT_FALSE(IsFieldId(id)) << id;
    }
}

struct LiteralCase {
    std::string m_strText;
    std::string m_strLiteral;
};

class ScriptStringTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(ScriptStringTest, Writes) {
    EXPECT_EQ(ScriptString(GetParam().m_strText), GetParam().m_strLiteral);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptStringTest,
    ::testing::Values(
        LiteralCase{"5551234", "'5551234'"},
        LiteralCase{"O'Neil \\ \"x\"", "'O\\'Neil \\\\ \\\"x\\\"'"},
        LiteralCase{"a\r\nb", "'a\\r\\nb'"}, LiteralCase{"</script>", "'\\u003C/script>'"},
        LiteralCase{"a\xE2\x80\xA8"
                    "b\xE2\x80\xA9",
                    "'a\\u2028b\\u2029'"},
        LiteralCase{std::string("\0\x01\t\x1f\x7f", 5), "'\\u0000\\u0001\\u0009\\u001F\\u007F'"},
        // Other text beyond ASCII passes as it is.
        LiteralCase{"caf\xC3\xA9 \xE2\x80\xA7", "'caf\xC3\xA9 \xE2\x80\xA7'"},
        // Bytes that are not UTF-8 are read as Latin-1, each on its own.
        LiteralCase{"Caf\xE9 \xC3\xA9", "'Caf\xC3\xA9 \xC3\xA9'"},
        LiteralCase{"\x85\xE2\x80", "'\xC2\x85\xC3\xA2\xC2\x80'"},
        LiteralCase{"\xE2\x80\xA8\xE2\x80", "'\\u2028\xC3\xA2\xC2\x80'"}, LiteralCase{"", "''"}));

// Whatever the text, the literal's only unescaped quote is its last, and it holds no byte
// that ends a line or a script element.
TEST(WebPopScriptTest, NoTextEndsTheString) {
    const std::vector<std::string> hostile{"'); alert(1); ('",
                                           "\\'); alert(1); //",
                                           "\\",
                                           "'\\''",
                                           "</script><script>alert(1)</script>",
                                           "\r\nalert(1)",
                                           "\xE2\x80\xA8"
                                           "alert(1)",
                                           std::string(255, '\''),
                                           std::string(255, '\\')};
    for (const std::string& text : hostile) {
        const std::string literal = ScriptString(text);
        ASSERT_GE(literal.size(), 2u);
        bool escaped = false;
        for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
            const char c = literal[i];
            EXPECT_NE(c, '\r') << text;
            EXPECT_NE(c, '\n') << text;
            EXPECT_NE(c, '<') << text;
            EXPECT_FALSE(c == '\'' && !escaped) << "unescaped quote in " << literal;
            escaped = !escaped && c == '\\';
        }
        EXPECT_FALSE(escaped) << "the closing quote is escaped in " << literal;
        EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos) << text;
    }
}

TEST(WebPopScriptTest, TheScriptCallsTheFormsSetter) {
    EXPECT_EQ(InsertTextScript("536870913", "it's"), "F(536870913).S(new CharType('it\\'s'));");
}

}  // namespace
}  // namespace kova
