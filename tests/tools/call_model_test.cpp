// The call model: which events each call change produces, for which device, with which
// connection ids, roles and call types.
#include "call_model.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server_codec.h"

namespace kova {
namespace {

// Drives the model directly and compares the events it adds to m_events. Each test makes a change,
// calls Take to get the events as text and empty the list, and uses Last for fields the text
// leaves out.
class CallModelTest : public ::testing::Test {
  protected:
    // The three functions decide which numbers are own devices, name the agent at a device and
    // give the time. "201" is a device, while "555" and "0123" are outside and so get no events.
    // The fixed time of 1000 lets a test compare timestamps exactly.
    CCallModel m_model{[](const std::string& dn) { return dn.size() == 3 && dn[0] == '2'; },
                       [](const std::string& dn) { return "A" + dn; }, [] { return 1000; }};
    CEventList m_events;

    // "EventAlerting 202 Destination cause 0" per event, in order; then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        for (const CPartyEvent& each : m_events) {
            static const char* const kRoles[] = {"RoleUnknown", "Origination", "Destination",
                                                 "ConferenceMember"};
            // The number an event is addressed to and the one inside it must agree, and every
            // event taken is checked for that.
            EXPECT_EQ(each.m_strDN, each.m_event.m_strDN);
            // The remainder keeps the index inside the four names whatever the role's value,
            // provided it is not negative.
            lines.push_back(ServerEventName(each.m_event.m_nType) + " " + each.m_strDN + " " +
                            kRoles[each.m_event.m_nRole % 4] + " cause " +
                            std::to_string(each.m_event.m_nCause));
        }
        // Kept before the list is emptied, so that Last can still reach these events. The next
        // Take overwrites them.
        m_last = m_events;
        m_events.clear();
        return lines;
    }
    // Returns a reference into m_last that does not outlive the next Take, so tests copy an event
    // they need for longer. A bad index throws and fails the test instead of reading past the end.
    const CCtiEvent& Last(std::size_t index) const { return m_last.at(index).m_event; }

    CEventList m_last;
};

TEST_F(CallModelTest, InternalCallRingsTheDestinationAndEndsForBoth) {
    const CCallResult made = m_model.MakeCall("201", "202", "ticket 7", m_events);
    ASSERT_TRUE(made);
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventInitiated 201 Origination cause 0",
                                                "EventAlerting 202 Destination cause 0"}));
    // Copied, because the ids are compared again after further calls to Take.
    const CCtiEvent initiated = Last(0);
    const CCtiEvent alerting = Last(1);
    // The result carries both ends: m_nConnId is the caller's connection and m_nOtherConnId the
    // called party's. The two ids must differ although the call id is shared.
    EXPECT_EQ(initiated.m_nConnId, made.m_nConnId);
    EXPECT_EQ(alerting.m_nConnId, made.m_nOtherConnId);
    EXPECT_NE(initiated.m_nConnId, 0);
    EXPECT_NE(alerting.m_nConnId, 0);
    EXPECT_NE(initiated.m_nConnId, alerting.m_nConnId);
    EXPECT_NE(made.m_nCallId, 0);
    for (const CCtiEvent& event : {initiated, alerting}) {
        EXPECT_EQ(event.m_nCallId, made.m_nCallId);
        EXPECT_EQ(event.m_nCallType, CallTypeInternal);
        EXPECT_EQ(event.m_strCallerId, "201");
        EXPECT_EQ(event.m_strCalledId, "202");
        EXPECT_EQ(event.m_strUserData, "ticket 7");
        EXPECT_EQ(event.m_tTimestamp, 1000);
        EXPECT_FALSE(event.m_strNWCallId.empty());
    }
    // Each party sees the opposite number here, while caller and called id are the same in both
    // events.
    EXPECT_EQ(initiated.m_strOtherDN, "202");
    EXPECT_EQ(alerting.m_strOtherDN, "201");
    EXPECT_EQ(alerting.m_strAgentId, "A202");

    // Connection id 0 leaves it to the model to find the connection of 202 that can be answered.
    ASSERT_TRUE(m_model.Answer("202", 0, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventConnected 201 Origination cause 0",
                                                "EventConnected 202 Destination cause 0"}));
    EXPECT_EQ(Last(0).m_nConnId, initiated.m_nConnId);
    EXPECT_EQ(Last(1).m_nConnId, alerting.m_nConnId);

    ASSERT_TRUE(m_model.Clear("201", initiated.m_nConnId, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 201 Origination cause 0",
                                                "EventCleared 202 Destination cause 0"}));
    EXPECT_TRUE(m_model.Calls().empty());
}

TEST_F(CallModelTest, CallsToAndFromOutsideGiveEventsOnlyToTheDevice) {
    const CCallResult outbound = m_model.MakeCall("201", "0123", {}, m_events);
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventInitiated 201 Origination cause 0"}));
    EXPECT_EQ(Last(0).m_nCallType, CallTypeOutbound);
    // The far end is no device, so it is named by its connection id alone, with an empty number.
    // Only 201 hears of the answer.
    ASSERT_TRUE(m_model.Answer({}, outbound.m_nOtherConnId, m_events));  // the far end answers
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventConnected 201 Origination cause 0"}));

    // For an incoming call the result's m_nConnId is the ringing device's connection and
    // m_nOtherConnId the outside caller's.
    const CCallResult inbound = m_model.Ring("203", "5551234", "acct=9", m_events);
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventAlerting 203 Destination cause 0"}));
    EXPECT_EQ(Last(0).m_nConnId, inbound.m_nConnId);
    EXPECT_EQ(Last(0).m_nCallType, CallTypeInbound);
    EXPECT_EQ(Last(0).m_strCallerId, "5551234");
    EXPECT_EQ(Last(0).m_strOtherDN, "5551234");
    EXPECT_NE(inbound.m_nCallId, outbound.m_nCallId);
    // Setting digits adds no event of its own. They show up in the next event of the call, here
    // the Cleared one.
    ASSERT_TRUE(m_model.SetDigits(inbound.m_nConnId, "42"));
    ASSERT_TRUE(m_model.Clear({}, inbound.m_nOtherConnId, m_events));  // the caller hangs up
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 203 Destination cause 0"}));
    EXPECT_EQ(Last(0).m_strDigits, "42");
    // The outbound call from the start of the test is still up; clearing one call must not touch
    // the other.
    EXPECT_EQ(m_model.Calls().size(), 1u);
}

TEST_F(CallModelTest, RefusesChangesThatDoNotFitTheConnection) {
    const CCallResult ring = m_model.Ring("201", "555", {}, m_events);
    // Empties the list of the ringing event, so that the check after the refusals sees only what
    // they added.
    Take();
    EXPECT_FALSE(m_model.Answer("202", ring.m_nConnId, m_events));  // not 202's connection
    EXPECT_FALSE(m_model.Answer({}, 99999, m_events));              // nobody's
    EXPECT_FALSE(m_model.Hold("201", 0, m_events));                 // still alerting
    EXPECT_FALSE(m_model.Retrieve("201", ring.m_nConnId, m_events));
    EXPECT_FALSE(m_model.MakeCall("", "202", {}, m_events));
    EXPECT_FALSE(m_model.Redirect("201", "", ring.m_nConnId, m_events));
    // A refused change must leave no events behind, not even partly. The Answer that follows also
    // shows that the call itself is still intact and alerting.
    EXPECT_TRUE(m_events.empty());
    ASSERT_TRUE(m_model.Answer("201", 0, m_events));
    EXPECT_FALSE(m_model.Answer("201", 0, m_events));  // answered already
}

TEST_F(CallModelTest, HoldAndRetrieveReachEveryPartyOfTheCall) {
    m_model.MakeCall("201", "202", {}, m_events);
    m_model.Answer("202", 0, m_events);
    Take();
    // 201 holds the call, yet 202 is told as well, and each event keeps the role of the party it
    // goes to.
    ASSERT_TRUE(m_model.Hold("201", 0, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventHeld 201 Origination cause 0",
                                                "EventHeld 202 Destination cause 0"}));
    ASSERT_TRUE(m_model.Retrieve("201", 0, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventRetrieved 201 Origination cause 0",
                                                "EventRetrieved 202 Destination cause 0"}));
}

TEST_F(CallModelTest, DivertTakesTheCallAwayAndRingsTheNewDevice) {
    const CCallResult ring = m_model.Ring("201", "555", {}, m_events);
    Take();
    // An empty number with a connection id picks the ringing party to divert. The new device's
    // connection comes back as m_nOtherConnId.
    const CCallResult diverted = m_model.Redirect({}, "202", ring.m_nConnId, m_events);
    ASSERT_TRUE(diverted);
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventDiverted 201 Destination cause 6",
                                                "EventAlerting 202 Destination cause 6"}));
    EXPECT_EQ(Last(0).m_nConnId, ring.m_nConnId);
    EXPECT_EQ(Last(1).m_nConnId, diverted.m_nOtherConnId);
    EXPECT_NE(Last(1).m_nConnId, ring.m_nConnId);
    // Diverting keeps the call and its type, inbound from 555, and changes only the connection:
    // 202 gets a fresh id.
    EXPECT_EQ(Last(1).m_nCallId, ring.m_nCallId);
    EXPECT_EQ(Last(1).m_nCallType, CallTypeInbound);
}

TEST_F(CallModelTest, SingleStepTransferRenumbersThePartyThatStays) {
    const CCallResult made = m_model.MakeCall("203", "201", {}, m_events);
    m_model.Answer("201", 0, m_events);
    Take();
    // 201, the called party, hands the call to 202 in one step, without a consultation. It leaves
    // first, then 203 learns its new id and 202 rings.
    const CCallResult moved = m_model.SingleStepTransfer("201", "202", 0, "note", m_events);
    ASSERT_TRUE(moved);
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 201 Destination cause 1",
                                                "EventPartyChanged 203 Origination cause 1",
                                                "EventAlerting 202 Destination cause 1"}));
    EXPECT_EQ(Last(0).m_nConnId, made.m_nOtherConnId);
    const CCtiEvent changed = Last(1);
    // The previous id lets a listener find the connection it knew and replace it with the new one.
    EXPECT_EQ(changed.m_nPrevConnId, made.m_nConnId);
    EXPECT_NE(changed.m_nConnId, made.m_nConnId);
    EXPECT_NE(changed.m_nConnId, 0);
    EXPECT_EQ(changed.m_strOtherDN, "202");
    EXPECT_EQ(Last(2).m_strOtherDN, "203");
    EXPECT_EQ(Last(2).m_strUserData, "note");
    // The renumbered connection is the one that works from now on.
    EXPECT_FALSE(m_model.Clear({}, made.m_nConnId, m_events));
    EXPECT_TRUE(m_model.Clear({}, changed.m_nConnId, m_events));
}

TEST_F(CallModelTest, ConsultationThenTransferJoinsTheOtherTwoParties) {
    const CCallResult first = m_model.Ring("201", "555", {}, m_events);
    m_model.Answer("201", 0, m_events);
    Take();
    // A consultation holds the first call and starts a second one, so 201 now has two connections:
    // Destination in the held call and Origination in the new one.
    const CCallResult consult = m_model.InitiateConsult("201", "202", 0, {}, m_events);
    ASSERT_TRUE(consult);
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventHeld 201 Destination cause 0",
                                                "EventInitiated 201 Origination cause 0",
                                                "EventAlerting 202 Destination cause 0"}));
    EXPECT_EQ(Last(1).m_nCallType, CallTypeConsult);
    EXPECT_NE(consult.m_nCallId, first.m_nCallId);
    ASSERT_TRUE(m_model.Answer("202", 0, m_events));
    Take();

    // The held connection is passed first, the consultation second. 201 loses both, and its events
    // come in the opposite order: consultation, then held call.
    ASSERT_TRUE(m_model.CompleteTransfer("201", first.m_nConnId, consult.m_nConnId, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 201 Origination cause 1",
                                                "EventCleared 201 Destination cause 1",
                                                "EventPartyChanged 202 Destination cause 1"}));
    // 202 moves from the consultation into the first call, so it reports its old connection as the
    // previous one and takes over that call's id and inbound type. 555 gets no event, being
    // outside.
    EXPECT_EQ(Last(2).m_nPrevConnId, consult.m_nOtherConnId);
    EXPECT_EQ(Last(2).m_nCallId, first.m_nCallId);
    EXPECT_EQ(Last(2).m_nCallType, CallTypeInbound);
    EXPECT_EQ(Last(2).m_strOtherDN, "555");
    ASSERT_EQ(m_model.Calls().size(), 1u);
    EXPECT_EQ(m_model.Calls()[0].m_parties.size(), 2u);
}

TEST_F(CallModelTest, ConferenceMakesEveryoneAMemberAndSurvivesOneLeaving) {
    m_model.MakeCall("201", "203", {}, m_events);
    m_model.Answer("203", 0, m_events);
    const CCallResult consult = m_model.InitiateConsult("201", "202", 0, {}, m_events);
    m_model.Answer("202", 0, m_events);
    Take();
    // With 0 for both ids the model finds the held call and the consultation of 201 by itself.
    ASSERT_TRUE(m_model.CompleteConference("201", 0, 0, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 201 Origination cause 2",
                                                "EventPartyChanged 201 ConferenceMember cause 2",
                                                "EventPartyChanged 203 ConferenceMember cause 2",
                                                "EventPartyChanged 202 ConferenceMember cause 2"}));
    EXPECT_EQ(Last(0).m_nConnId, consult.m_nConnId);
    // 201 stays in the first call and names no previous connection. 202 comes over from the
    // consultation and does name one, so its old id is no longer the one to use.
    EXPECT_EQ(Last(1).m_nPrevConnId, 0);
    EXPECT_EQ(Last(3).m_nPrevConnId, consult.m_nOtherConnId);
    // Read now, because the next Take replaces the events that Last looks at.
    const std::int32_t joined = Last(3).m_nConnId;

    ASSERT_TRUE(m_model.Clear("202", joined, m_events));
    // Two parties remain, so only the one that left gets a Cleared event. In a two-party call the
    // same Clear ends it for both.
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 202 ConferenceMember cause 0"}));
    ASSERT_EQ(m_model.Calls().size(), 1u);
    EXPECT_EQ(m_model.Calls()[0].m_parties.size(), 2u);
}

TEST_F(CallModelTest, ReconnectDropsTheConsultationAndTakesTheHeldCallBack) {
    const CCallResult first = m_model.Ring("201", "555", {}, m_events);
    m_model.Answer("201", 0, m_events);
    const CCallResult consult = m_model.InitiateConsult("201", "202", 0, {}, m_events);
    Take();
    // Here the consultation comes first and the held call second, the reverse of CompleteTransfer.
    // The consultation is cleared for both its devices before 201 gets the held call back.
    ASSERT_TRUE(m_model.Reconnect("201", consult.m_nConnId, first.m_nConnId, m_events));
    EXPECT_EQ(Take(), (std::vector<std::string>{"EventCleared 201 Origination cause 0",
                                                "EventCleared 202 Destination cause 0",
                                                "EventRetrieved 201 Destination cause 0"}));
    ASSERT_EQ(m_model.Calls().size(), 1u);
}

}  // namespace
}  // namespace kova
