// The web form's address: the escaping table and its order, the two templates, the refused
// parts, and the readings of a loaded page's address.
#include <gtest/gtest.h>

#include "pop/web_pop_url.h"

namespace kova {
namespace {

// Checks the functions that write the web form's address and those that read an address back for
// the log and for telling the web server. Escaping and the URL templates run as
// value-parameterized suites, where a case is one row of input with its expected text; the
// refusals and the readings are plain tests with their rows in the body. The tests share no state,
// since the functions work from their arguments alone, and the builder also fills an error text
// for a caller that passes a place for it.
struct EscapeCase {
    std::string m_strIn;
    std::string m_strOut;
};

class EscapeForUrlTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeForUrlTest, Escapes) {
    EXPECT_EQ(EscapeForUrl(GetParam().m_strIn), GetParam().m_strOut);
}

// The order shows in "a+b c%d". With the space replaced first, both the plus and the space would
// end as %2B; with the percent replaced last, the %2B made from the plus would grow to %252B.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeForUrlTest,
    ::testing::Values(
        // Every step of the table.
        EscapeCase{"%,-.<=>~/:?+ !\"#$&'*",
                   "%25%2C%2D%2E%3C%3D%3E%7E%2F%3A%3F%2B+%21%22%23%24%26%27%2A"},
        EscapeCase{"My Form-1.0", "My+Form%2D1%2E0"},
        // "%" first: the escapes of later steps are not escaped again; "+" before the space.
        EscapeCase{"a+b c%d", "a%2Bb+c%25d"}, EscapeCase{"%2B", "%252B"},
        EscapeCase{"Letters09_", "Letters09_"}, EscapeCase{"", ""},
        // What the table leaves and a URL may not hold.
        EscapeCase{"a\nb\tc\x7f", "a%0Ab%09c%7F"}, EscapeCase{"caf\xC3\xA9", "caf%C3%A9"},
        EscapeCase{"[a]{b}|\\^`;@", "%5Ba%5D%7Bb%7D%7C%5C%5E%60%3B%40"}));

// The parts are filled by position: host, server, form, user, password, context, view, and the
// number behind the mode, 1 giving Submit and 2 Search. The name becomes the end of the test's
// name, so it must be unique and hold only letters and digits.
struct UrlCase {
    const char* m_szName;
    CViewFormUrlParts m_parts;
    std::string m_strUrl;
};

class BuildViewFormUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(BuildViewFormUrlTest, Builds) {
    std::string error;
    const std::optional<std::string> url = BuildViewFormUrl(GetParam().m_parts, &error);
    // An assertion that ends the test, because reading an empty optional on the next line would be
    // undefined.
    ASSERT_TRUE(url) << error;
    EXPECT_EQ(*url, GetParam().m_strUrl);
}

// An empty view drops the whole "view=" parameter, and an empty context becomes "arsys". The
// password goes in as it comes: "p%2Bw" is already escaped, and a second pass would make it
// p%252Bw.
INSTANTIATE_TEST_SUITE_P(
    Templates, BuildViewFormUrlTest,
    ::testing::Values(
        UrlCase{"WithView",
                {"web:8080", "ars 1", "My Form-1.0", "agent", "p%2Bw", "ctx", "Agent View", 1},
                "http://web:8080/ctx/servlet/ViewFormServlet?form=My+Form%2D1%2E0&server=ars+1&"
                "mode=Submit&view=Agent+View&username=agent&pwd=p%2Bw"},
        UrlCase{"EmptyViewAndContext",
                {"web", "ars", "F", "u", "p", "", "", 2},
                "http://web/arsys/servlet/ViewFormServlet?form=F&server=ars&mode=Search&"
                "username=u&pwd=p"},
        UrlCase{"ViewEscaped",
                {"web", "ars", "F", "u", "p", "arsys", "v&x=1", 1},
                "http://web/arsys/servlet/ViewFormServlet?form=F&server=ars&mode=Submit&"
                "view=v%26x%3D1&username=u&pwd=p"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

TEST(BuildViewFormUrlRefusalTest, HostsAndContextsThatWouldBendTheAddressAreRefused) {
    // Each of these would change what the address means: in "user@web" the host is only what
    // follows the "@", and "?" or "#" would end the host early.
    for (const std::string host : {"", "web/x", "we b", "we\"b", "web?x", "user@web", "web#"}) {
        std::string error;
        EXPECT_FALSE(BuildViewFormUrl({host, "ars", "F", "u", "p", "", "", 1}, &error)) << host;
        EXPECT_FALSE(error.empty()) << host;
    }
    for (const std::string context : {"a/b", "a b", "a'b", "a:b"}) {
        std::string error;
        EXPECT_FALSE(BuildViewFormUrl({"web", "ars", "F", "u", "p", context, "", 1}, &error))
            << context;
    }
    // A port's colon is allowed in the host though a context may not hold one, and the error
    // pointer may be null.
    EXPECT_TRUE(
        BuildViewFormUrl({"10.0.0.1:8080", "ars", "F", "u", "p", "my-ctx", "", 1}, nullptr));
}

TEST(WebPopAddressTest, ThePasswordIsStarred) {
    // The stars match the escaped length: "se%2Bcret" has nine characters and gives nine stars, up
    // to the "&".
    EXPECT_EQ(StarPassword("http://w/x?username=u&pwd=se%2Bcret&next=1"),
              "http://w/x?username=u&pwd=*********&next=1");
    EXPECT_EQ(StarPassword("a?pwd=x&pwd=yy"), "a?pwd=*&pwd=**");
    EXPECT_EQ(StarPassword("http://w/no/password"), "http://w/no/password");
    // In a text around the address the value ends where the address does.
    EXPECT_EQ(StarPassword("open \"http://w/?pwd=ab\" failed: <http://w/?pwd=c> pwd=d e"),
              "open \"http://w/?pwd=**\" failed: <http://w/?pwd=*> pwd=* e");
}

TEST(WebPopAddressTest, TheLogReadsBackTheFirstOfFourEscapesOnly) {
    // The four are %3A, %2E, %2D and %2B, each read back once; the second of each kind and %20
    // stay as they are.
    EXPECT_EQ(UnescapeFirstForLog("a%3Ab%3Ac%2Ed%2Ee%2Df%2Dg%2Bh%2Bi%20"),
              "a:b%3Ac.d%2Ee-f%2Dg+h%2Bi%20");
    EXPECT_EQ(UnescapeFirstForLog("plain"), "plain");
}

TEST(WebPopAddressTest, PercentDecodingReadsEveryEscape) {
    EXPECT_EQ(PercentDecode("HPD%3ACase%20Log/%2"), "HPD:Case Log/%2");
    // An escape without two hex digits stays as text, and the reading goes on behind it, so %41
    // still becomes "A".
    EXPECT_EQ(PercentDecode("%zz%41"), "%zzA");
}

TEST(WebPopAddressTest, TheAuthorityIsTheHostAndPortOfAnHttpAddress) {
    EXPECT_EQ(UrlAuthority("http://Web.Example:8080/arsys?x"), "web.example:8080");
    EXPECT_EQ(UrlAuthority("https://web#frag"), "web");
    EXPECT_EQ(UrlAuthority("file:///web/x"), "");
    EXPECT_EQ(UrlAuthority("no address"), "");
    // Letter case does not count, and a server named without a port matches the same host on port
    // 80.
    EXPECT_TRUE(IsWebServer("web.example", "Web.Example:80"));
    EXPECT_TRUE(IsWebServer("web.example:8080", "web.example:8080"));
    EXPECT_FALSE(IsWebServer("web.example:8081", "web.example:8080"));
    EXPECT_FALSE(IsWebServer("evil.example", "web.example"));
    // UrlAuthority gives an empty text for a page that is not on HTTP, so two empty texts must not
    // match, or such a page would pass for a server that was not set.
    EXPECT_FALSE(IsWebServer("", ""));
}

}  // namespace
}  // namespace kova
