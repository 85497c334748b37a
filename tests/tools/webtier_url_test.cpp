// The stand-in web tier's URL texts: query decoding as the client's escaping produces it,
// path segments, HTML escaping and the one-word form of printed texts.
#include "url_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kova::webtier {
namespace {

TEST(WebTierUrlText, DecodesQueryComponents) {
    const struct {
        const char* m_encoded;
        std::string m_decoded;
    } cases[] = {
        {"My+Form%2D1%2E0", "My Form-1.0"},
        {"p%2Bw+x%25", "p+w x%"},  // plus, space and percent of a password
        {"%3a%3A", "::"},          // either case of hex digits
        {"100%", "100%"},          // a lone percent stays
        {"%4", "%4"},              // one digit is not an escape
        {"%G1%1G", "%G1%1G"},      // nor are letters beyond F
        {"%25%32%35", "%25"},      // decoded once, not again
        {"%00%FF", std::string("\0\xFF", 2)},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeComponent(c.m_encoded), c.m_decoded) << c.m_encoded;
    }
    EXPECT_EQ(DecodePercent("a+b%2B"), "a+b+");  // in a path a plus is itself
}

TEST(WebTierUrlText, SplitsQueriesIntoPairsInOrder) {
    const CQuery query = ParseQuery("form=A%26B&&server=&mode&form=second&k%3Dy=v%3Dw");
    const CQuery expected = {
        {"form", "A&B"}, {"server", ""}, {"mode", ""}, {"form", "second"}, {"k=y", "v=w"}};
    EXPECT_EQ(query, expected);
    ASSERT_NE(FindValue(query, "form"), nullptr);
    EXPECT_EQ(*FindValue(query, "form"), "A&B");  // the first one counts
    EXPECT_EQ(FindValue(query, "view"), nullptr);
    EXPECT_TRUE(ParseQuery("").empty());
}

TEST(WebTierUrlText, PathSegmentsKeepWhatTheClientLooksFor) {
    // The client finds the form by its configured name in the URL: ":", "-" and "." stay.
    EXPECT_EQ(EncodePathSegment("HPD:Case-1.0_x~@"), "HPD:Case-1.0_x~@");
    EXPECT_EQ(EncodePathSegment("Case Log/2?#%+'\"<"), "Case%20Log%2F2%3F%23%25%2B%27%22%3C");
    EXPECT_EQ(EncodePathSegment("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(DecodePercent(EncodePathSegment("a b/c%d+e")), "a b/c%d+e");
}

TEST(WebTierUrlText, EscapesHtml) {
    EXPECT_EQ(EscapeHtml("</script><a href=\"x\" title='y'>&amp;"),
              "&lt;/script&gt;&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;");
}

TEST(WebTierUrlText, LineTextIsOneWordThatDecodesBack) {
    const std::string texts[] = {"",
                                 "plain",
                                 "two words",
                                 "100% sure",
                                 "line\r\nbreak\ttab",
                                 "\xE2\x80\xA8 and \xFF\xFE",
                                 std::string("nul\0inside", 10),
                                 "'); alert(1); ('"};
    for (const std::string& text : texts) {
        const std::string word = EncodeLineText(text);
        EXPECT_EQ(word.find_first_of(std::string(" \t\r\n\0", 5)), std::string::npos) << word;
        EXPECT_EQ(DecodePercent(word), text) << word;
    }
    EXPECT_EQ(EncodeLineText("a b%"), "a%20b%25");
}

}  // namespace
}  // namespace kova::webtier
