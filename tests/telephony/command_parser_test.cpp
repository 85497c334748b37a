// Command files' text to the request that goes out: splitting, cleaning, the fifteen codes and
// their parameters, and text that names no request.
#include "telephony/command_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fake_cti_link.h"

namespace kova {
namespace {

using test::FakeCtiLink;
using test::RecordedRequest;

// One row of the table. m_strName becomes part of the test's name, and m_strLogName stays empty in
// rows that expect no request, since the test returns before comparing it.
struct ParseCase {
    std::string m_strName;
    std::string m_strText;
    std::optional<RecordedRequest> m_expected;  // nothing: no request at all
    std::string m_strLogName;
};

// Every request names device 201 and carries the time-out 2000 last.
RecordedRequest Sent(int type, std::vector<std::string> middle) {
    // Sent(RequestMakeCall, {"0123"}) gives the arguments 201, 0123, 2000, so a row spells out
    // just what lies between the device and the time-out.
    RecordedRequest request;
    request.m_nType = type;
    request.m_args.push_back("201");
    request.m_args.insert(request.m_args.end(), middle.begin(), middle.end());
    request.m_args.push_back("2000");
    return request;
}

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on
// failure. Without it the output would be a dump of the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.m_strName;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each one to be
// unique in the suite, which binds m_strName in every row of the table.
std::string PrintName(const ::testing::TestParamInfo<ParseCase>& info) {
    return info.param.m_strName;
}

class CommandParserTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandParserTest, SendsExactlyTheRequestOfTheTable) {
    const ParseCase& c = GetParam();
    const std::optional<CCommandRequest> request = ParseCommandText(c.m_strText);
    if (!c.m_expected) {
        // The streamed part is evaluated only when the expectation fails, which is when request
        // holds a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(request.has_value()) << "sent " << request->m_strLogName;
        return;
    }
    // An assertion rather than an expectation, because the lines below dereference request.
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->m_strLogName, c.m_strLogName);
    FakeCtiLink link;
    // The device passed here has to be the 201 that Sent() puts first, or the argument lists could
    // not match. A result above zero is a request ID; errors are negative.
    EXPECT_GT(SendCommandRequest(link, "201", *request), 0);
    const std::vector<RecordedRequest> sent = link.Requests();
    // Stops the test when nothing was sent, before sent[0] is read; a second, unwanted request
    // fails here too.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_nType, c.m_expected->m_nType);
    EXPECT_EQ(sent[0].m_args, c.m_expected->m_args);
}

// Used by the row CutAfter99Characters: "DIAL " takes 5 of the 99 characters, so 94 nines are left
// of the number and the 123 is lost.
const std::string k99(99, '9');

// One space ends the first argument and the others stay with the second: "DIAL    201   ticket 7
// " gives "201" and "  ticket 7", with the trailing spaces gone. In LineBreaksCountTowardsTheCut,
// 95 breaks and the four letters fill the 99 characters, so the number is empty. Texts holding a
// NUL pass their length, 13 or 9, because a plain literal would end at the NUL. The literal in
// NonAsciiCaseIsNoLetter is split because the hex escape would otherwise swallow the "a" that
// follows.
INSTANTIATE_TEST_SUITE_P(
    Codes, CommandParserTest,
    ::testing::Values(
        ParseCase{"DialWithoutSpace", "DIAL0123", Sent(RequestMakeCall, {"0123"}), "MakeCall"},
        ParseCase{"DialBracketsAndUserData", "DIAL (0123) 456 xyz",
                  Sent(RequestMakeCall, {"0123", "456 xyz"}), "MakeCall"},
        ParseCase{"LowerCase", "dial 201", Sent(RequestMakeCall, {"201"}), "MakeCall"},
        ParseCase{"MixedCaseCode", "DiAl 5", Sent(RequestMakeCall, {"5"}), "MakeCall"},
        ParseCase{"LineBreakInside", "DIAL\r\n201", Sent(RequestMakeCall, {"201"}), "MakeCall"},
        ParseCase{"LineBreaksInCode", "DI\nAL 2\r01\n", Sent(RequestMakeCall, {"201"}), "MakeCall"},
        ParseCase{"SpacesAroundArguments", "DIAL    201   ticket 7   ",
                  Sent(RequestMakeCall, {"201", "  ticket 7"}), "MakeCall"},
        ParseCase{"SecondArgumentKeepsInnerSpaces", "DIAL 201  a  b",
                  Sent(RequestMakeCall, {"201", " a  b"}), "MakeCall"},
        ParseCase{"TextEndsAtNul", std::string("DIAL 201\0 999", 13),
                  Sent(RequestMakeCall, {"201"}), "MakeCall"},
        ParseCase{"CodeAlone", "DIAL", Sent(RequestMakeCall, {""}), "MakeCall"},
        ParseCase{"CodeAndOnlySpaces", "HOLD     ", Sent(RequestHoldCall, {"0"}), "HoldCall"},
        ParseCase{"Answer", "ANSR", Sent(RequestAnswerCall, {"0"}), "AnswerCall"},
        ParseCase{"AnswerIgnoresArguments", "ansr 12 x", Sent(RequestAnswerCall, {"0"}),
                  "AnswerCall"},
        ParseCase{"HangUp", "HGUP", Sent(RequestClearCall, {"0"}), "ClearCall"},
        ParseCase{"Hold", "HOLD", Sent(RequestHoldCall, {"0"}), "HoldCall"},
        ParseCase{"Retrieve", "RETR", Sent(RequestRetrieveCall, {"0"}), "RetrieveCall"},
        ParseCase{"InitiateTransfer", "ITFR (02) 9 case 4",
                  Sent(RequestInitiateTransfer, {"02", "0", "9 case 4"}), "InitiateTransfer"},
        ParseCase{"CompleteTransfer", "CTFR", Sent(RequestCompleteTransfer, {"0", "0"}),
                  "CompleteTransfer"},
        ParseCase{"InitiateConference", "ICFR 300 joined",
                  Sent(RequestInitiateConference, {"300", "0", "joined"}), "InitiateConference"},
        ParseCase{"CompleteConference", "CCFR", Sent(RequestCompleteConference, {"0", "0"}),
                  "CompleteConference"},
        ParseCase{"ForwardAll", "FWDA 0(800)", Sent(RequestSetForward, {"0800", "0"}),
                  "Forward all calls"},
        ParseCase{"CancelForward", "CFWD", Sent(RequestCancelForward, {"0"}), "CancelForward"},
        ParseCase{"AttachUserData", "UDAT ticket-42",
                  Sent(RequestAttachUserData, {"0", "ticket-42"}), "AttachUserData"},
        ParseCase{"AttachUserDataNotCleaned", "UDAT (a)b c",
                  Sent(RequestAttachUserData, {"0", "(a)b"}), "AttachUserData"},
        ParseCase{"SingleStepTransfer", "SSTF 202 note",
                  Sent(RequestSingleStepTransfer, {"202", "0", "note"}), "Single Step Transfer"},
        ParseCase{"Redirect", "REDR 203 ignored", Sent(RequestRedirectCall, {"203", "0"}),
                  "RedirectCall"},
        ParseCase{"Reconnect", "RCON", Sent(RequestReconnectCall, {"0", "0"}), "ReconnectCall"},
        ParseCase{"NonUtf8Passes", "DIAL 1\xff\xfe 2\x80",
                  Sent(RequestMakeCall, {"1\xff\xfe", "2\x80"}), "MakeCall"},
        // Only the first 99 characters are the command: the cut falls inside the number.
        ParseCase{"CutAfter99Characters", "DIAL " + k99 + "123",
                  Sent(RequestMakeCall, {std::string(94, '9')}), "MakeCall"},
        ParseCase{"LineBreaksCountTowardsTheCut", std::string(95, '\n') + "DIAL201",
                  Sent(RequestMakeCall, {""}), "MakeCall"},
        ParseCase{"UnknownCode", "XXXX 1", std::nullopt, ""},
        ParseCase{"ThreeCharacters", "DIA", std::nullopt, ""},
        ParseCase{"Empty", "", std::nullopt, ""},
        ParseCase{"OnlySpaces", "        ", std::nullopt, ""},
        ParseCase{"OnlyLineBreaks", "\r\n\r\n", std::nullopt, ""},
        ParseCase{"NulFirst", std::string("\0DIAL 201", 9), std::nullopt, ""},
        ParseCase{"CodeNeedsAllFourLetters", "DIA 201", std::nullopt, ""},
        ParseCase{"NoLeadingSpaceBeforeCode", " DIAL 201", std::nullopt, ""},
        ParseCase{"NonAsciiCaseIsNoLetter",
                  "d\xc4\xb1"
                  "al 201",
                  std::nullopt, ""}),
    PrintName);

// Splitting alone judges neither the code nor the brackets: XXXX comes back as a code and (0123)
// keeps its brackets. The table test above covers what later steps make of them.
TEST(CommandTextTest, SplitsCodeAndArgumentsAsTheQueueReadsThem) {
    struct Case {
        std::string text;
        CCommandText expected;
    };
    // The expected fields are the code, the first argument and the rest. The code is cut after
    // four characters with or without a space, so ABCDE gives ABCD and E, while three characters
    // leave all three fields empty. Line breaks go before the split, which is why a and b join
    // into "ab".
    const std::vector<Case> cases = {
        {"DIAL (0123) 456 xyz", {"DIAL", "(0123)", "456 xyz"}},
        {"dial0123", {"dial", "0123", ""}},
        {"ABC", {"", "", ""}},
        {"ABCD", {"ABCD", "", ""}},
        {"ABCDE", {"ABCD", "E", ""}},
        {"XXXX   1  ", {"XXXX", "1", ""}},
        {"UDAT a\r\nb c", {"UDAT", "ab", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitCommandText(c.text), c.expected) << c.text;
    }
    // Brackets and spaces are dropped wherever they stand, even unpaired, and the digits keep
    // their order.
    EXPECT_EQ(MakeDestination(" (01) 2)("), "012");
}

}  // namespace
}  // namespace kova
