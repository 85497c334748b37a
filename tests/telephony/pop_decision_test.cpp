// DecidePop: the three gates in their order, the full-logging line of the gate that stopped a
// pop, and the choice of target and states, over events, roles, call types, call counts and
// the client and pop types.
#include "telephony/pop_decision.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

namespace kova {
namespace {

// Gates from words: alert answer drop divert init internal outbound minipop.
CPopGates Gates(const std::string& words) {
    // A gate whose word is absent keeps its default, and the "not configured" rows count on that
    // default being off. The words "alert outbound" set m_bPopOnAlerting and m_bPopOutbound only.
    CPopGates gates;
    std::istringstream in(words);
    for (std::string word; in >> word;) {
        if (word == "alert") {
            gates.m_bPopOnAlerting = true;
        } else if (word == "answer") {
            gates.m_bPopOnAnswer = true;
        } else if (word == "drop") {
            gates.m_bPopOnDrop = true;
        } else if (word == "divert") {
            gates.m_bPopOnDivert = true;
        } else if (word == "init") {
            gates.m_bPopOnInitiate = true;
        } else if (word == "internal") {
            gates.m_bPopInternal = true;
        } else if (word == "outbound") {
            gates.m_bPopOutbound = true;
        } else if (word == "minipop") {
            gates.m_bAlertMinipop = true;
        } else {
            // A misspelt word in a table row fails the test here instead of quietly leaving a gate
            // off. FAIL would not compile in this place, because it returns without a value.
            ADD_FAILURE() << "unknown gate word " << word;
        }
    }
    return gates;
}

constexpr PopTarget kNone = PopTarget::None;
// Also the fallback for an alerting event with a client type outside the table, such as 7. An
// initiated event with that client type gets None instead.
constexpr PopTarget kRemedy = PopTarget::RemedyUser;
// Expected only for alerting, connected and cleared events. A thin client with a single initiated
// or diverted call gets None.
constexpr PopTarget kWeb = PopTarget::WebClient;
// Expected for a second call even with a thin client, so the call count is weighed before the
// client type. The Minipop type leads here too, except for initiated and diverted events, which
// ignore it.
constexpr PopTarget kWindow = PopTarget::PopWindow;

constexpr int kThick = ClientThick;
constexpr int kThin = ClientThin;
constexpr int kFull = FullPop;
constexpr int kMini = Minipop;

// These texts are compared whole, so a change of wording in DecidePop has to be repeated here.
const char* const kAlertNotConfigured = "EventAlerting but pop on alerting not configured";
const char* const kAnswerNotConfigured = "EventConnected but pop on answer not configured";
const char* const kAlertInternal =
    "EventAlerting, internal call but screenpop on internal calls not configured";
const char* const kAnswerInternal =
    "EventConnected, internal call but screenpop on internal calls not configured";

// One DecidePop call with its expected result. Rows fill the fields by position and several
// neighbours are plain ints, so swapping two of them, such as role and call type, would still
// compile but test something else.
struct PopCase {
    const char* m_szName;
    int m_nType;
    int m_nRole;
    int m_nCallType;
    const char* m_szGates;
    int m_nClientType;
    int m_nPopType;
    // Counts 0 and 1 lead to the same target in the alerting rows, while 2 or more lead to
    // PopWindow once the gates are passed.
    std::size_t m_nCount;
    PopTarget m_target;
    // Expected even when the target is None: a connected event stopped by its gate still reports
    // 1.
    int m_nState;
    // Equal to m_nState for states 0 to 2, while diverted (3) and initiated (4) events both report
    // 2 here.
    int m_nMinipopState;
    // Filled only where an alerting or connected event is stopped by its own event gate or by the
    // internal-call gate. A stop at the role gate leaves it empty, and so does every stop of a
    // cleared, initiated or diverted event.
    const char* m_szLog;
};

constexpr int kIn = CallTypeInbound;
constexpr int kInt = CallTypeInternal;
constexpr int kDest = Destination;
// In the alerting and cleared rows this role passes the role gate only with the outbound gate on,
// whereas Destination passes without it.
constexpr int kOrig = Origination;

// The role gate comes before the call type gate: with only "alert" on, an internal call in the
// origination role stops at the role, so its log line is empty and not kAlertInternal. The
// "minipop" word is enough on its own to let an alerting event through, and then leads to
// PopWindow even for one call with the FullPop type. For connected and cleared events it neither
// opens the gate nor changes the target.
const PopCase kCases[] = {
    // Alerting.
    {"alert inbound thick", EventAlerting, kDest, kIn, "alert", kThick, kFull, 1, kRemedy, 0, 0,
     ""},
    {"alert no record yet", EventAlerting, kDest, kIn, "alert", kThick, kFull, 0, kRemedy, 0, 0,
     ""},
    {"alert not configured", EventAlerting, kDest, kIn, "answer drop divert init internal outbound",
     kThick, kFull, 1, kNone, 0, 0, kAlertNotConfigured},
    {"alert only alertminipop", EventAlerting, kDest, kIn, "minipop", kThick, kFull, 1, kWindow, 0,
     0, ""},
    {"alert origination", EventAlerting, kOrig, kIn, "alert", kThick, kFull, 1, kNone, 0, 0, ""},
    {"alert origination outbound", EventAlerting, kOrig, kIn, "alert outbound", kThick, kFull, 1,
     kRemedy, 0, 0, ""},
    {"alert role unknown", EventAlerting, RoleUnknown, kIn, "alert", kThick, kFull, 1, kNone, 0, 0,
     ""},
    {"alert conference member", EventAlerting, ConferenceMember, kIn, "alert", kThick, kFull, 1,
     kNone, 0, 0, ""},
    {"alert role outside table", EventAlerting, 77, kIn, "alert", kThick, kFull, 1, kNone, 0, 0,
     ""},
    {"alert internal", EventAlerting, kDest, kInt, "alert", kThick, kFull, 1, kNone, 0, 0,
     kAlertInternal},
    {"alert internal allowed", EventAlerting, kDest, kInt, "alert internal", kThick, kFull, 1,
     kRemedy, 0, 0, ""},
    {"alert role gate before call type", EventAlerting, kOrig, kInt, "alert", kThick, kFull, 1,
     kNone, 0, 0, ""},
    {"alert call type outside table", EventAlerting, kDest, -5, "alert", kThick, kFull, 1, kRemedy,
     0, 0, ""},
    {"alert second call", EventAlerting, kDest, kIn, "alert", kThick, kFull, 2, kWindow, 0, 0, ""},
    {"alert thin", EventAlerting, kDest, kIn, "alert", kThin, kFull, 1, kWeb, 0, 0, ""},
    {"alert thin second call", EventAlerting, kDest, kIn, "alert", kThin, kFull, 2, kWindow, 0, 0,
     ""},
    {"alert minipop type", EventAlerting, kDest, kIn, "alert", kThin, kMini, 1, kWindow, 0, 0, ""},
    {"alert client type outside table", EventAlerting, kDest, kIn, "alert", 7, kFull, 1, kRemedy, 0,
     0, ""},
    // Connected.
    {"answer inbound", EventConnected, kDest, kIn, "answer", kThick, kFull, 1, kRemedy, 1, 1, ""},
    {"answer not configured", EventConnected, kDest, kIn, "alert minipop", kThick, kFull, 1, kNone,
     1, 1, kAnswerNotConfigured},
    {"answer internal", EventConnected, kDest, kInt, "answer", kThick, kFull, 1, kNone, 1, 1,
     kAnswerInternal},
    {"answer origination", EventConnected, kOrig, kIn, "answer", kThick, kFull, 1, kNone, 1, 1, ""},
    {"answer minipop type", EventConnected, kDest, kIn, "answer", kThick, kMini, 1, kWindow, 1, 1,
     ""},
    {"answer alertminipop ignored", EventConnected, kDest, kIn, "answer minipop", kThick, kFull, 1,
     kRemedy, 1, 1, ""},
    {"answer thin", EventConnected, kDest, kIn, "answer", kThin, kFull, 1, kWeb, 1, 1, ""},
    {"answer second call", EventConnected, kDest, kIn, "answer", kThin, kFull, 3, kWindow, 1, 1,
     ""},
    // Cleared: no call-type gate, no log lines.
    {"drop internal", EventCleared, kDest, kInt, "drop", kThick, kFull, 1, kRemedy, 2, 2, ""},
    {"drop not configured", EventCleared, kDest, kIn, "alert answer divert init", kThick, kFull, 1,
     kNone, 2, 2, ""},
    {"drop origination", EventCleared, kOrig, kIn, "drop", kThick, kFull, 1, kNone, 2, 2, ""},
    {"drop origination outbound", EventCleared, kOrig, kIn, "drop outbound", kThick, kFull, 1,
     kRemedy, 2, 2, ""},
    {"drop minipop type", EventCleared, kDest, kIn, "drop", kThick, kMini, 1, kWindow, 2, 2, ""},
    {"drop alertminipop ignored", EventCleared, kDest, kIn, "drop minipop", kThick, kFull, 1,
     kRemedy, 2, 2, ""},
    {"drop thin", EventCleared, kDest, kIn, "drop", kThin, kFull, 1, kWeb, 2, 2, ""},
    {"drop second call", EventCleared, kDest, kIn, "drop", kThick, kFull, 2, kWindow, 2, 2, ""},
    // Initiated: needs popoutbound; no role gate; no web pop.
    {"init outbound", EventInitiated, kOrig, kIn, "init outbound", kThick, kFull, 1, kRemedy, 4, 2,
     ""},
    {"init without outbound", EventInitiated, kOrig, kIn, "init", kThick, kFull, 1, kNone, 4, 2,
     ""},
    {"init outbound only", EventInitiated, kOrig, kIn, "outbound", kThick, kFull, 1, kNone, 4, 2,
     ""},
    {"init thin", EventInitiated, kOrig, kIn, "init outbound", kThin, kFull, 1, kNone, 4, 2, ""},
    {"init thin second call", EventInitiated, kOrig, kIn, "init outbound", kThin, kFull, 2, kWindow,
     4, 2, ""},
    {"init minipop type ignored", EventInitiated, kOrig, kIn, "init outbound", kThick, kMini, 1,
     kRemedy, 4, 2, ""},
    {"init internal", EventInitiated, kOrig, kInt, "init outbound", kThick, kFull, 1, kNone, 4, 2,
     ""},
    {"init client type outside table", EventInitiated, kOrig, kIn, "init outbound", 7, kFull, 1,
     kNone, 4, 2, ""},
    // Diverted: no role gate; no web pop.
    {"divert inbound", EventDiverted, kDest, kIn, "divert", kThick, kFull, 1, kRemedy, 3, 2, ""},
    {"divert internal", EventDiverted, kDest, kInt, "divert", kThick, kFull, 1, kNone, 3, 2, ""},
    {"divert internal allowed", EventDiverted, kDest, kInt, "divert internal", kThick, kFull, 1,
     kRemedy, 3, 2, ""},
    {"divert not configured", EventDiverted, kDest, kIn, "alert answer drop init outbound", kThick,
     kFull, 1, kNone, 3, 2, ""},
    {"divert origination", EventDiverted, kOrig, kIn, "divert", kThick, kFull, 1, kRemedy, 3, 2,
     ""},
    {"divert thin", EventDiverted, kDest, kIn, "divert", kThin, kFull, 1, kNone, 3, 2, ""},
    {"divert thin second call", EventDiverted, kDest, kIn, "divert", kThin, kFull, 2, kWindow, 3, 2,
     ""},
    {"divert minipop type ignored", EventDiverted, kDest, kIn, "divert", kThick, kMini, 1, kRemedy,
     3, 2, ""},
};

TEST(PopDecisionTest, GatesAndTargetsForEveryCallEvent) {
    for (const PopCase& c : kCases) {
        // One test walks the whole table, so the trace is what puts the row's name into a failure
        // message.
        SCOPED_TRACE(c.m_szName);
        CCtiEvent event;
        event.m_nType = c.m_nType;
        event.m_nRole = c.m_nRole;
        event.m_nCallType = c.m_nCallType;
        const std::optional<CPopDecision> decision =
            DecidePop(event, Gates(c.m_szGates), c.m_nClientType, c.m_nPopType, c.m_nCount);
        // A stopped pop is still a decision, with target None, and must not come back as nullopt.
        // ASSERT leaves the test at the first row without a decision, because dereferencing an
        // empty optional below would be undefined.
        ASSERT_TRUE(decision.has_value());
        EXPECT_EQ(decision->m_target, c.m_target);
        EXPECT_EQ(decision->m_nState, c.m_nState);
        EXPECT_EQ(decision->m_nMinipopState, c.m_nMinipopState);
        EXPECT_EQ(decision->m_strFullLogLine, c.m_szLog);
    }
}

TEST(PopDecisionTest, OtherEventTypesAreNoCallEvents) {
    // With every gate on, a destination role and a single call, the event type is the one thing
    // left that can hold the pop back.
    const CPopGates everything = Gates("alert answer drop divert init internal outbound minipop");
    // The element type is spelled out so that the event constants and the bare numbers all convert
    // to int. The bare numbers extend the check to values passed without a named constant,
    // including a negative one.
    for (const int type : std::initializer_list<int>{
             EventError, EventRegistered, EventHeld, EventRetrieved, EventQueued, EventOnHook,
             EventPartyChanged, EventDeviceList, 3, 99, -1}) {
        SCOPED_TRACE(type);
        CCtiEvent event;
        event.m_nType = type;
        event.m_nRole = Destination;
        EXPECT_FALSE(DecidePop(event, everything, kThick, kFull, 1).has_value());
    }
}

}  // namespace
}  // namespace kova
