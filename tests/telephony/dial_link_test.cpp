// Telephone links read into the number to dial: the links a user clicks in pages and mails,
// and links built to smuggle something else to the server, each refused with the link shown
// safely.
#include "telephony/dial_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova {
namespace {

// Checks how the text of a link becomes either a number to dial or a refusal, never both.
// ReadDialLink is run over two tables: one expects a number with an empty refusal, the other an
// empty number with the exact refusal text. IsDialLink answers a narrower question, whether the
// text begins with an accepted scheme and its colon, so it can say yes to a link that ReadDialLink
// then refuses. The tests share no state, and a new kind of link needs only a new row.
TEST(DialLinkTest, UsualLinksGiveTheNumberAUserExpects) {
    struct Case {
        std::string m_strLink;
        std::string m_strNumber;
    };
    const std::vector<Case> cases = {
        {"tel:+1-555-0100", "+15550100"},
        {"TEL:2001", "2001"},
        {"tel:(0)30.1234 56",
         "0301234"
         "56"},
        {"tel:%2B1%20555%200100", "+15550100"},
        {"tel:+1-555-0100;ext=7;phone-context=example.com", "+15550100"},
        {"tel:5550100?subject=x", "5550100"},
        {"callto:5550100", "5550100"},
        {"callto://+15550100", "+15550100"},
        {"CallTo://2001@pbx.example.com", "2001"},
        {"sip:2001@pbx.example.com", "2001"},
        {"sip:+1-555-0100@pbx.example.com;transport=tcp", "+15550100"},
        {"sip:2001;user=phone@pbx.example.com", "2001"},
        {"SIP:2001@10.0.0.1:5060", "2001"},
        {"tel:" + std::string(kMaxDialNumberBytes, '9'), std::string(kMaxDialNumberBytes, '9')},
    };
    for (const Case& c : cases) {
        const CDialLink read = ReadDialLink(c.m_strLink);
        EXPECT_EQ(read.m_strNumber, c.m_strNumber) << c.m_strLink;
        EXPECT_EQ(read.m_strRefusal, "") << c.m_strLink;
        EXPECT_TRUE(IsDialLink(c.m_strLink)) << c.m_strLink;
    }
}

TEST(DialLinkTest, AnythingButANumberIsRefusedNamingTheLinkSafely) {
    struct Case {
        std::string m_strLink;
        std::string m_strRefusal;
    };
    // 10240 digits follow the 4 bytes of the scheme. The refusal shows 80 bytes of the link,
    // "tel:" and 76 digits, then three dots, so its length doesn't grow with the link.
    const std::string longLink = "tel:" + std::string(10 * 1024, '1');
    const std::vector<Case> cases = {
        {longLink, "Not a telephone number link (too long): tel:" + std::string(76, '1') + "..."},
        {"tel:555\r\nDIAL 666", "Not a telephone number link (not a number): tel:555  DIAL 666"},
        {"tel:555\x1b[2J", "Not a telephone number link (not a number): tel:555 [2J"},
        {"tel:555%00666", "Not a telephone number link (not a number): tel:555%00666"},
        {"tel:555%0A666", "Not a telephone number link (not a number): tel:555%0A666"},
        {"tel:555tel:666", "Not a telephone number link (not a number): tel:555tel:666"},
        {"tel:tel:555", "Not a telephone number link (not a number): tel:tel:555"},
        {"tel:1-800-FLOWERS", "Not a telephone number link (not a number): tel:1-800-FLOWERS"},
        {"tel:*72#", "Not a telephone number link (not a number): tel:*72#"},
        {"tel:5+55", "Not a telephone number link (not a number): tel:5+55"},
        {"tel:++555", "Not a telephone number link (not a number): tel:++555"},
        {"tel:+", "Not a telephone number link (not a number): tel:+"},
        {"tel:-.() ", "Not a telephone number link (no number): tel:-.() "},
        {"tel:", "Not a telephone number link (no number): tel:"},
        {"tel:;ext=5", "Not a telephone number link (no number): tel:;ext=5"},
        {"tel:555%", "Not a telephone number link (a broken % escape): tel:555%"},
        {"tel:555%4", "Not a telephone number link (a broken % escape): tel:555%4"},
        {"tel:555%zz", "Not a telephone number link (a broken % escape): tel:555%zz"},
        // Decoded once: %2525 is "%25", and a "%" is no digit.
        {"tel:%2525", "Not a telephone number link (not a number): tel:%2525"},
        // A decoded ";" or "@" is part of the number, not a separator.
        {"tel:555%3B666", "Not a telephone number link (not a number): tel:555%3B666"},
        {"sip:evil%40555@host", "Not a telephone number link (not a number): sip:evil%40555@host"},
        {"sip:pbx.example.com", "Not a telephone number link (no user part): sip:pbx.example.com"},
        {"sip:10.0.0.1", "Not a telephone number link (no user part): sip:10.0.0.1"},
        {"sip:alice@example.com",
         "Not a telephone number link (not a number): sip:alice@example.com"},
        {"tel:2001@host", "Not a telephone number link (not a number): tel:2001@host"},
        {"tel:" + std::string(kMaxDialNumberBytes + 1, '9'),
         "Not a telephone number link (not a number): tel:" +
             std::string(kMaxDialNumberBytes + 1, '9')},
        {"tel:5\xC3\xA9"
         "5",
         "Not a telephone number link (not a number): tel:5??5"},
        {"mailto:555", "Not a telephone number link (not tel:, callto: or sip:): mailto:555"},
        {"555", "Not a telephone number link (not tel:, callto: or sip:): 555"},
    };
    for (const Case& c : cases) {
        const CDialLink read = ReadDialLink(c.m_strLink);
        // The failure text is the expected refusal and not the link, which may hold control bytes
        // or 10 KB of digits.
        EXPECT_EQ(read.m_strNumber, "") << c.m_strRefusal;
        EXPECT_EQ(read.m_strRefusal, c.m_strRefusal);
    }
}

TEST(DialLinkTest, OnlyTheThreeSchemesCountAsLinks) {
    struct Case {
        std::string m_strText;
        bool m_bLink;
    };
    // Only the start of the text decides: "Tel:" counts although no number follows, "tel" lacks
    // the colon, and in "/tmp/tel:1" the scheme comes too late. Options such as "--headless" must
    // not be taken for links.
    const std::vector<Case> cases = {
        {"tel:1", true},     {"Tel:", true},        {"CALLTO:x", true}, {"sip:x", true},
        {"sips:1@h", false}, {"telnet:1", false},   {"tel", false},     {"--headless", false},
        {"-sim", false},     {"/tmp/tel:1", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDialLink(c.m_strText), c.m_bLink) << c.m_strText;
    }
}

}  // namespace
}  // namespace kova
