// Another program's dial, answer and hang-up: a number is checked before anything goes out and
// then dialled through the softphone's Dial; answer and hang up send the softphone's requests;
// refusals are answered with the softphone's texts and show the agent no box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "support/fake_cti_link.h"
#include "support/fake_phone_views.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"
#include "telephony/call_control.h"
#include "telephony/softphone.h"

namespace kova {
namespace {

using test::RecordedRequest;

// Drives CCallControl over a fake link, with a softphone and line state wired up as its partners.
// A dial passes from the control through the callback into the softphone and ends as a recorded
// request on the link; answer and hang-up are looked for on the same link. The tests set the
// line's standing first, then compare three things: the result the caller gets, the requests
// recorded and the message boxes shown, of which there should be none.
constexpr const char* kDialNotReady =
    "You need to be connected to Kova Server and an extension registered before you can "
    "perform a Dial or Hangup operation";
constexpr const char* kAnswerNotReady =
    "You need to be connected to Kova Server and an extension registered before you can "
    "answer a call";

class CallControlTest : public ::testing::Test {
  protected:
    // The full standing: connected, with an extension, and registered. "201" comes back as the
    // first field of the requests the tests expect.
    void StartRegistered() {
        m_line.SetConnected(true);
        m_line.SetRegisteredDN("201");
        m_line.SetRegistered(true);
    }
    std::vector<RecordedRequest> MakeCalls() const { return m_link.RequestsOf(RequestMakeCall); }

    // Declared first, so the folders are redirected before the other members are constructed and
    // put back only after they are destroyed.
    test::TempEnvironment m_env;
    test::FakeCtiLink m_link;
    CLineState m_line;
    test::FakeMessageBoxes m_boxes;
    test::FakeSoftphoneView m_view;
    CSoftphone m_softphone{CSoftphonePorts{m_link, m_line, m_boxes, m_view, nullptr}};
    // The callback reaches m_softphone through this, so the softphone is declared before the
    // control and outlives it.
    CCallControl m_control{
        m_link, m_line, [this](const std::string& number) { m_softphone.DialDestination(number); }};
};

TEST_F(CallControlTest, ChecksTheNumberBeforeTheSoftphoneDialsIt) {
    struct Case {
        const char* m_szName;
        std::string m_strDestination;
        CallControlOutcome m_outcome;
        std::string m_strDialled;  // empty: nothing goes out
    };
    // Blanks and brackets are dropped and a leading plus is kept: "(555) 01 00" goes out as
    // 5550100. The length limit lies between 59 and 60 bytes. Control characters refuse the whole
    // number instead of being dropped, so "20\t02" does not become 2002.
    const std::vector<Case> cases = {
        {"plain", "2002", CallControlOutcome::Sent, "2002"},
        {"blanks and brackets", "(555) 01 00", CallControlOutcome::Sent, "5550100"},
        {"international", "+1 555 0100", CallControlOutcome::Sent, "+15550100"},
        {"as long as the field", std::string(59, '7'), CallControlOutcome::Sent,
         std::string(59, '7')},
        {"empty", "", CallControlOutcome::InvalidDestination, ""},
        {"only blanks and brackets", " ( ) ", CallControlOutcome::InvalidDestination, ""},
        {"one byte too long", std::string(60, '7'), CallControlOutcome::InvalidDestination, ""},
        {"10 kB", std::string(10240, '5'), CallControlOutcome::InvalidDestination, ""},
        {"line break", "2002\r\n3003", CallControlOutcome::InvalidDestination, ""},
        {"escape sequence", "\x1b[2J2002", CallControlOutcome::InvalidDestination, ""},
        {"delete", "2002\x7f", CallControlOutcome::InvalidDestination, ""},
        {"tab", "20\t02", CallControlOutcome::InvalidDestination, ""},
    };
    StartRegistered();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_szName);
        // The rows share one fixture; without this, a refused row would still see the request of
        // the row before.
        m_link.ClearRequests();
        const CCallControlResult result = m_control.Dial(c.m_strDestination);
        EXPECT_EQ(result.m_outcome, c.m_outcome);
        if (c.m_strDialled.empty()) {
            // The whole list is checked here, so a refused number may not cause a request of
            // another kind either.
            EXPECT_TRUE(m_link.Requests().empty());
            EXPECT_FALSE(result.m_strText.empty());
        } else {
            EXPECT_EQ(
                MakeCalls(),
                (std::vector<RecordedRequest>{{RequestMakeCall, {"201", c.m_strDialled, "2000"}}}));
            // The softphone shows what it dialled.
            EXPECT_EQ(m_view.DestinationText(), c.m_strDialled);
        }
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
}

TEST_F(CallControlTest, RefusesEveryRequestWithTheSoftphoneTextsUntilRegistered) {
    struct Case {
        const char* m_szName;
        // A plain function pointer is enough, as the lambdas in the table capture nothing; the
        // control is handed in as its interface.
        CCallControlResult (*m_request)(ICallControl&);
        std::string m_strText;
    };
    // Dial and hang up share one text, while answer has its own.
    const std::vector<Case> cases = {
        {"dial", [](ICallControl& c) { return c.Dial("2002"); }, kDialNotReady},
        {"answer", [](ICallControl& c) { return c.Answer(); }, kAnswerNotReady},
        {"hang up", [](ICallControl& c) { return c.Hangup(); }, kDialNotReady},
    };
    // Being connected is not enough: the second round has a server connection but no registered
    // extension, and must be refused just like the first.
    for (const bool connected : {false, true}) {
        m_line.SetConnected(connected);
        EXPECT_EQ(m_control.Standing(),
                  connected ? LineStanding::Connected : LineStanding::NotConnected);
        EXPECT_EQ(m_control.RegisteredExtension(), "");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.m_szName) + (connected ? " connected" : " not connected"));
            const CCallControlResult result = c.m_request(m_control);
            EXPECT_EQ(result.m_outcome, CallControlOutcome::NotReady);
            EXPECT_EQ(result.m_strText, c.m_strText);
            // Nothing clears the link between rows, so this holds for all requests made so far.
            EXPECT_TRUE(m_link.Requests().empty());
            // The program that asked is told; the agent is not interrupted.
            EXPECT_TRUE(m_boxes.Boxes().empty());
        }
    }
}

TEST_F(CallControlTest, AnswersAndHangsUpForTheRegisteredExtension) {
    StartRegistered();
    EXPECT_EQ(m_control.Standing(), LineStanding::Registered);
    EXPECT_EQ(m_control.RegisteredExtension(), "201");

    EXPECT_EQ(m_control.Answer().m_outcome, CallControlOutcome::Sent);
    EXPECT_EQ(m_control.Hangup().m_outcome, CallControlOutcome::Sent);
    // Compares the complete list in order: one answer, then one clear, and nothing besides.
    EXPECT_EQ(m_link.Requests(),
              (std::vector<RecordedRequest>{{RequestAnswerCall, {"201", "0", "2000"}},
                                            {RequestClearCall, {"201", "0", "2000"}}}));

    // From here on the link reports failure. Two different negative results, -1 and -5, must both
    // come out as Failed.
    m_link.SetResult(RequestAnswerCall, -1);
    m_link.SetResult(RequestClearCall, -5);  // the server refused it
    const CCallControlResult answer = m_control.Answer();
    const CCallControlResult hangup = m_control.Hangup();
    EXPECT_EQ(answer.m_outcome, CallControlOutcome::Failed);
    EXPECT_EQ(answer.m_strText, "AnswerCall error: -1");
    EXPECT_EQ(hangup.m_outcome, CallControlOutcome::Failed);
    // The failure must reach the log as well as the caller. The log lies in the folder m_env made,
    // so the line found was written during this test.
    EXPECT_NE(test::ReadFile(GetLogFilePath()).find("AnswerCall error: -1"), std::string::npos);
}

}  // namespace
}  // namespace kova
