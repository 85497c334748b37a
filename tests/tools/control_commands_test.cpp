// The control commands on a server core without sockets: what each prints, what it sends to
// whom, the waits it asks for, and the complaints about bad lines.
#include "control_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "frame_fields.h"
#include "server_codec.h"

namespace kova {
namespace {

// The groups of pattern's first match in line; empty texts when it does not match.
std::vector<std::string> Groups(const std::string& line, const std::string& pattern) {
    // The match holds iterators into line, so the texts are copied out before returning. Element 0
    // is the whole match; the pattern's groups start at 1.
    std::smatch match;
    if (!std::regex_search(line, match, std::regex(pattern))) {
        ADD_FAILURE() << "\"" << line << "\" does not match " << pattern;
        // Four empty texts keep the indexes the tests use, 1 and 2, in range after a mismatch.
        return std::vector<std::string>(4);
    }
    return std::vector<std::string>(match.begin(), match.end());
}

// Two clients on one core: client 1 has registered device 201 and client 2 device 202, so the
// client a frame went to tells which device it was for. GoogleTest builds a new fixture for each
// test, so calls and faults do not carry over.
class ControlCommandsTest : public ::testing::Test {
  protected:
    ControlCommandsTest() {
        for (int client : {1, 2}) {
            m_core.AddClient(client);
        }
        // The answers to the registrations go to this local outbox and are dropped with it, so
        // m_sent shows only what a test's own lines send.
        COutbox out;
        m_core.HandleFrame(1, EncodeRequestFrame(1, RequestRegister, {"201"}), 0, out);
        m_core.HandleFrame(2, EncodeRequestFrame(1, RequestRegister, {"202"}), 0, out);
    }

    // Runs a line; keeps what it sent, by client.
    CCommandResult Run(const std::string& line) {
        COutbox out;
        CCommandResult result = RunCommand(line, m_core, out);
        // m_sent holds the frames of the latest line only, so a test must look at them before it
        // runs the next one. Frames keep their outbox order within a client, and a client that was
        // sent nothing has no entry, which is what count(2) and empty() rely on.
        m_sent.clear();
        for (const COutFrame& frame : out.m_frames) {
            m_sent[frame.m_nClient].push_back(test::ReadFrame(frame.m_frame));
        }
        return result;
    }

    // The single line a command printed.
    std::string Said(const std::string& line) {
        const CCommandResult result = Run(line);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty m_err.
        EXPECT_TRUE(result.m_err.empty()) << line << ": " << result.m_err.front();
        // Any other number of lines comes back as a text such as "(2 lines)", so the caller's
        // comparison fails and shows the count.
        return result.m_out.size() == 1 ? result.m_out[0]
                                        : "(" + std::to_string(result.m_out.size()) + " lines)";
    }

    CServerCore m_core{CServerConfig{}};
    std::map<int, std::vector<test::CSeenFrame>> m_sent;
};

// Follows one call through its life, each step taking its ids from what an earlier one printed:
// ids[1] is the connection at 201, ids[2] the call, and to[1] the connection at 202.
TEST_F(ControlCommandsTest, RingAnswerTransferAndHangUpFollowTheCall) {
    // Everything after the caller id is user data, blanks and semicolon included.
    const std::string rung = Said("ring 201 5551234 order 66 ; rush");
    const auto ids = Groups(rung, R"(^ringing conn (\d+) call (\d+) at 201)");
    // An ASSERT, because the next lines index the first frame.
    ASSERT_EQ(m_sent[1].size(), 1u);
    EXPECT_EQ(m_sent.count(2), 0u);
    const CCtiEvent alerting = m_sent[1][0].m_event;
    EXPECT_EQ(alerting.m_nConnId, std::stoi(ids[1]));
    EXPECT_EQ(alerting.m_strUserData, "order 66 ; rush");

    // "last" stands for the connection just rung, so the reply must name the same ids.
    EXPECT_EQ(Said("answer last"), "answered conn " + ids[1] + " call " + ids[2]);
    EXPECT_EQ(m_sent[1].at(0).m_event.m_nType, EventConnected);

    // A transfer clears the connection at 201 with the cause Transferred and alerts at 202 under
    // the connection id it prints. The call id stays: the hang-up below names to[1] together with
    // ids[2].
    const std::string moved = Said("transfer " + ids[1] + " 202");
    const auto to = Groups(moved, R"(^transferred conn \d+ call \d+ to 202 conn (\d+)$)");
    EXPECT_EQ(m_sent[1].at(0).m_event.m_nType, EventCleared);
    EXPECT_EQ(m_sent[1].at(0).m_event.m_nCause, Transferred);
    ASSERT_EQ(m_sent[2].size(), 1u);
    EXPECT_EQ(m_sent[2][0].m_event.m_nType, EventAlerting);
    EXPECT_EQ(m_sent[2][0].m_event.m_nConnId, std::stoi(to[1]));

    EXPECT_EQ(Said("hangup " + to[1]), "hung up conn " + to[1] + " call " + ids[2]);
    EXPECT_EQ(m_sent[2].at(0).m_event.m_nType, EventCleared);
    // Hanging up the last connection must take the call with it; a leftover would still be in the
    // table.
    EXPECT_TRUE(m_core.Calls().Calls().empty());
}

// Digits belong to the call, not to the device it rings at: set while it rings at 201, they come
// with the alert at 202 after the diversion.
TEST_F(ControlCommandsTest, DivertAndDigitsChangeWhatTheEventsSay) {
    Said("ring 201 555");
    Said("digits last 4711");
    const std::string diverted = Said("divert last 202");
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(diverted.rfind("diverted conn ", 0), 0u) << diverted;
    EXPECT_EQ(m_sent[1].at(0).m_event.m_nType, EventDiverted);
    EXPECT_EQ(m_sent[2].at(0).m_event.m_nType, EventAlerting);
    EXPECT_EQ(m_sent[2].at(0).m_event.m_strDigits, "4711");
}

TEST_F(ControlCommandsTest, HandMadeEventsCarryTheGivenFields) {
    // udata takes the rest of the line, so "b=c," stays text instead of being read as another
    // field. The type is named without its "Event" prefix, and only the client holding 202 is
    // counted.
    EXPECT_EQ(Said("event PartyChanged 202 connid=9 prevconnid=7 callid=3 role=2 calltype=2 "
                   "cause=1 caller=555 udata=a b=c, d"),
              "sent EventPartyChanged to 1 clients");
    ASSERT_EQ(m_sent[2].size(), 1u);
    const CCtiEvent& event = m_sent[2][0].m_event;
    EXPECT_EQ(event.m_nType, EventPartyChanged);
    EXPECT_EQ(event.m_strDN, "202");
    EXPECT_EQ(event.m_nConnId, 9);
    EXPECT_EQ(event.m_nPrevConnId, 7);
    EXPECT_EQ(event.m_nCallId, 3);
    EXPECT_EQ(event.m_nCause, Transferred);
    EXPECT_EQ(event.m_strCallerId, "555");
    EXPECT_EQ(event.m_strUserData, "a b=c, d");

    // A type may also be given by number, and * addresses both clients.
    EXPECT_EQ(Said("event 3 * connid=1"), "sent Event3 to 2 clients");
    // Hex digits may be grouped freely: 2 + 2 + 2 + 1 bytes make 7. They form a whole frame, a5
    // a5, the length 3 with its low byte first, and the three bytes it counts.
    EXPECT_EQ(Said("raw a5a5 0300 0000 0a"), "sent 7 bytes to 2 clients");
    EXPECT_EQ(Said("link down"), "link down");
    EXPECT_EQ(m_sent[2].at(0).m_event.m_nType, EventCTILinkDisconnected);
}

TEST_F(ControlCommandsTest, FaultsAreSetPerTypeAndShownByList) {
    // MakeCall, 2 and makecall all name RequestMakeCall. Settings add up: the delay leaves error 5
    // in place, list shows both in one line, and clear removes both.
    EXPECT_EQ(Said("fault MakeCall error 5"), "fault RequestMakeCall error 5");
    EXPECT_EQ(Said("fault 2 delay 250"), "fault RequestMakeCall delay 250");
    EXPECT_EQ(m_core.FaultFor(RequestMakeCall).m_nError, 5);
    EXPECT_EQ(m_core.FaultFor(RequestMakeCall).m_nDelayMs, 250);
    EXPECT_EQ(Run("fault registercall silent").m_err.size(), 1u);  // not a type
    const CCommandResult listed = Run("list");
    EXPECT_NE(std::find(listed.m_out.begin(), listed.m_out.end(),
                        "fault RequestMakeCall error 5 delay 250"),
              listed.m_out.end());
    EXPECT_EQ(listed.m_out.back(), "end of list");
    Said("fault makecall clear");
    EXPECT_FALSE(m_core.FaultFor(RequestMakeCall).Any());
}

// The command runner does not wait or close connections itself; it returns what is wanted in the
// result, and these checks read it there.
TEST_F(ControlCommandsTest, WaitsDropsAndQuitAreHandedToTheLoop) {
    EXPECT_EQ(Run("wait 250").m_nWaitMs, 250);
    const CCommandResult registered = Run("expect-registered 203 5000");
    EXPECT_EQ(registered.m_strAwaitDevice, "203");
    EXPECT_EQ(registered.m_nAwaitLimitMs, 5000);
    EXPECT_EQ(Run("expect-clients 2").m_nAwaitClients, 2);
    // Without a client id the value is 0, which differs from no value at all, the state the bad
    // lines below must leave.
    EXPECT_EQ(Run("drop").m_drop, 0);
    EXPECT_EQ(Run("drop 2").m_drop, 2);
    EXPECT_EQ(Run("abandon").m_abandon, 0);
    EXPECT_EQ(Run("abandon 1").m_abandon, 1);
    struct Flood {
        const char* line;
        FloodKind kind;
        int count;
    };
    // Without a kind the flood is Both, and clear takes no count, so its count stays 0.
    for (const Flood& each :
         {Flood{"flood 201 50", FloodKind::Both, 50}, Flood{"flood 201 7 ring", FloodKind::Ring, 7},
          Flood{"flood 201 clear", FloodKind::Clear, 0}}) {
        const CCommandResult flood = Run(each.line);
        ASSERT_TRUE(flood.m_flood.has_value()) << each.line;
        EXPECT_EQ(flood.m_flood->m_strDevice, "201");
        EXPECT_EQ(flood.m_flood->m_kind, each.kind) << each.line;
        EXPECT_EQ(flood.m_flood->m_nCount, each.count) << each.line;
    }
    EXPECT_TRUE(Run("quit").m_bQuit);
    const CCommandResult comment = Run("   # nothing to do");
    EXPECT_TRUE(comment.m_out.empty() && comment.m_err.empty());
}

TEST_F(ControlCommandsTest, WordsAreSplitAtAnyWhiteSpace) {
    for (const char* line : {"wait\t250", " wait  250\r", "\fwait\v250\n", "wait\t\t 250 \t"}) {
        const CCommandResult result = Run(line);
        EXPECT_TRUE(result.m_err.empty()) << line;
        EXPECT_EQ(result.m_nWaitMs, 250) << line;
    }
    // The same words as "flood 201 7 ring", cut by other white space.
    const CCommandResult flood = Run("\tflood\v201 \f7\r\nring");
    ASSERT_TRUE(flood.m_flood.has_value());
    EXPECT_EQ(flood.m_flood->m_strDevice, "201");
    EXPECT_EQ(flood.m_flood->m_kind, FloodKind::Ring);
    EXPECT_EQ(flood.m_flood->m_nCount, 7);
    for (const char* blank : {"", " \t\r\n\v\f", "\t#wait 250"}) {
        const CCommandResult result = Run(blank);
        EXPECT_TRUE(result.m_out.empty() && result.m_err.empty()) << blank;
        // -1 means that no wait was asked for; the # after a tab still makes the whole line a
        // comment.
        EXPECT_EQ(result.m_nWaitMs, -1) << blank;
    }
    // A word with a byte above 127 is one word, not cut at it.
    EXPECT_EQ(Run("wait 25\xa0").m_err.size(), 1u);
}

// Some lines are malformed, others well formed but without a target, such as "answer 99999" with
// no call up. Device 201 is registered, so "ring 201" fails for its missing caller id. Both no
// complaint and a second one fail the size check.
TEST_F(ControlCommandsTest, BadLinesGiveOneComplaintAndChangeNothing) {
    const std::vector<std::string> lines = {
        "bogus",
        "ring 201",
        "answer",
        "answer x",
        "answer 99999",
        "hangup 0",
        "divert 5",
        "link sideways",
        "fault",
        "fault all error",
        "fault all error 0",
        "fault nosuch silent",
        "raw a5a",
        "raw zz",
        "event Nope 201",
        "event Alerting 201 connid=x",
        "event Alerting 201 colour=red",
        "wait -1",
        "drop x",
        "abandon x",
        "flood 201",
        "flood 201 0",
        "flood 201 5 keep",
        "expect-clients 0",
    };
    for (const std::string& line : lines) {
        const CCommandResult result = Run(line);
        EXPECT_EQ(result.m_err.size(), 1u) << line;
        EXPECT_TRUE(result.m_out.empty()) << line;
        EXPECT_TRUE(m_sent.empty()) << line;
        EXPECT_FALSE(result.m_drop.has_value()) << line;
        EXPECT_FALSE(result.m_abandon.has_value() || result.m_flood.has_value()) << line;
    }
    // All lines ran on the same core, so a call started by any of them and left standing would
    // show here.
    EXPECT_TRUE(m_core.Calls().Calls().empty());
}

}  // namespace
}  // namespace kova
