// The stand-in's query qualification: exactly '<field>'="<value>", doubled quotes inside.
#include "adapters/remedy_standin/remedy_qualification.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

struct ParseCase {
    const char* m_text;
    bool m_bParses;
    const char* m_field;
    const char* m_value;
};

TEST(RemedyQualificationTest, ParsesOnlyTheQuotedFieldEqualsValueShape) {
    const ParseCase cases[] = {
        {"'101'=\"555\"", true, "101", "555"},
        {"'536870913'=\"\"", true, "536870913", ""},
        {"'101'=\"5\"\"55\"", true, "101", "5\"55"},
        {"'101'=\"\"\"\"", true, "101", "\""},
        {"'101'=\"a=b 'c'\"", true, "101", "a=b 'c'"},
        {"'101'=\"555\" OR '1'=\"1\"", false, "", ""},  // text after the value
        {"'101'=\"5\"55\"", false, "", ""},             // a lone quote ends the value early
        {"'101'=\"555", false, "", ""},                 // never closed
        {"'101'=\"555\"\"", false, "", ""},             // the last quote is an escaped one
        {"''=\"555\"", false, "", ""},                  // no field id
        {"101=\"555\"", false, "", ""},
        {"'101' = \"555\"", false, "", ""},
        {" '101'=\"555\"", false, "", ""},
        {"'101'='555'", false, "", ""},
        {"'101'=555", false, "", ""},
        {"'101", false, "", ""},
        {"", false, "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.m_text);
        const auto parsed = ParseQualification(c.m_text);
        ASSERT_EQ(parsed.has_value(), c.m_bParses);
        if (parsed) {
            EXPECT_EQ(parsed->m_strFieldId, c.m_field);
            EXPECT_EQ(parsed->m_strValue, c.m_value);
        }
    }
}

}  // namespace
}  // namespace kova
