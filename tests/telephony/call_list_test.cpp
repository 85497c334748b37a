// CCallList and CCall: which events create, rename, time-stamp and delete records, the log
// lines they leave, the call-information line and the time text.
#include "telephony/call_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// The client's clock and the event's own time differ on purpose, so a check on a time field shows
// which of the two it came from.
constexpr CallTime kClock = 1700000000;
constexpr std::int32_t kEventTime = 1265014800;

// The texts of the log's lines, without their time stamps.
std::vector<std::string> LogTexts() {
    // With no log file this reads as empty and gives no texts, which is how the tests check that
    // nothing was logged.
    std::istringstream in(test::ReadFile(GetLogFilePath()));
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) {
        // "DD/MM/YYYY HH:MM:SS:mmmm " before, "\r" after the text.
        EXPECT_GE(line.size(), 26u) << line;
        // getline removes only the "\n", so the "\r" is still the last character.
        EXPECT_EQ(line.back(), '\r') << line;
        // The stamp is 10 + 1 + 8 + 5 + 1 = 25 characters. Taking off the "\r" as well leaves size
        // - 26: a 30-character line has a text of 4.
        texts.push_back(line.substr(25, line.size() - 26));
    }
    return texts;
}

// A complete event whose call and network ids follow from the connection id: 7 gives call id 70
// and "NW7", so a mix-up between two records shows in the checks.
CCtiMessage Event(std::int32_t type, std::int32_t connId, std::int32_t prevConnId = 0) {
    CCtiMessage message;
    message.m_nKind = MessageEvent;
    CCtiEvent& event = message.m_event;
    event.m_nType = type;
    event.m_nConnId = connId;
    event.m_nPrevConnId = prevConnId;
    event.m_tTimestamp = kEventTime;
    event.m_nCallId = connId * 10;
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_strDN = "201";
    event.m_strOtherDN = "300";
    event.m_strCallerId = "300";
    event.m_strCalledId = "201";
    event.m_strNWCallId = "NW" + std::to_string(connId);
    event.m_strUserData = "ud";
    event.m_strAgentId = "55";
    event.m_strDigits = "123";
    event.m_nCause = Transferred;
    return message;
}

// The two log lines of one new record, joined as Joined() does. Ids are printed signed, so this
// fits positive ids only.
std::string CtorLines(std::int32_t connId) {
    return "Creating new call with connid: " + std::to_string(connId) +
           "|call ctor, starttime: " + std::to_string(kEventTime) +
           ", callid: " + std::to_string(connId * 10) + ", connid: " + std::to_string(connId) +
           ", nwcid: NW" + std::to_string(connId);
}

// One string lets a single comparison check the number, order and wording of the lines; no lines
// give "".
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts) {
        joined += (joined.empty() ? "" : "|") + text;
    }
    return joined;
}

// Looks up each candidate id, so the result is in probe order, not list order, and ids outside
// probe go unnoticed; CountCalls() has to cover those.
std::vector<std::uint32_t> ConnIds(const CCallList& list, const std::vector<std::uint32_t>& probe) {
    std::vector<std::uint32_t> found;
    for (const std::uint32_t id : probe) {
        if (list.FindCall(id)) {
            found.push_back(id);
        }
    }
    return found;
}

// A fresh data folder for the log, and a client clock the test sets.
class CallListTest : public ::testing::Test {
  protected:
    // The clock reads m_now whenever it is called, so a test can move time on for a list that
    // already exists. The list must not outlive the fixture.
    CCallList MakeList() {
        return CCallList([this] { return m_now; });
    }

    // As a fixture member it outlives the lists local to a test body, so what they log while being
    // destroyed still goes to the temporary folder.
    test::TempEnvironment m_env;
    CallTime m_now = kClock;
};

// Each case sends one event to an empty list. On-hook and cleared events create nothing, nor does
// connection id 0 or a message of another kind.
TEST_F(CallListTest, CreatesARecordOnlyForANewConnectionOfACreatingEvent) {
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t type;
        std::int32_t connId;
        bool creates;
    };
    const Case cases[] = {
        {"alerting", MessageEvent, EventAlerting, 7, true},
        {"alerting without connection id", MessageEvent, EventAlerting, 0, false},
        {"not an event", MessageConnect, EventAlerting, 7, false},
        {"on hook", MessageEvent, EventOnHook, 7, false},
        {"cleared", MessageEvent, EventCleared, 7, false},
        {"off hook", MessageEvent, EventOffHook, 7, true},
        {"held", MessageEvent, EventHeld, 7, true},
        {"error", MessageEvent, EventError, 7, true},
        {"initiated", MessageEvent, EventInitiated, 7, true},
        {"connected", MessageEvent, EventConnected, 7, true},
        {"diverted", MessageEvent, EventDiverted, 7, true},
        {"party changed", MessageEvent, EventPartyChanged, 7, true},
        {"top-bit connection id", MessageEvent, EventAlerting, -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log file, so the lines left by the case before must go first.
        DeleteLogFile();
        CCallList list = MakeList();
        CCtiMessage message = Event(c.type, c.connId);
        // Event() sets MessageEvent; overwriting it lets one case differ from the plain alerting
        // case in its kind alone.
        message.m_nKind = c.kind;

        list.UpdateFromEvent(message);

        // Ids are unsigned in the record: -2 is looked up and logged as 4294967294.
        const auto connId = static_cast<std::uint32_t>(c.connId);
        ASSERT_EQ(list.CountCalls(), c.creates ? 1u : 0u);
        if (!c.creates) {
            EXPECT_TRUE(LogTexts().empty());
            continue;
        }
        const auto call = list.FindCall(connId);
        ASSERT_TRUE(call);
        // A record made by a connected or diverted event carries no answer or end time.
        EXPECT_EQ(call->m_tAnswer, 0);
        EXPECT_EQ(call->m_tEnd, 0);
        const std::string id = std::to_string(connId);
        // Not CtorLines(), which would print -2. The call id -20 is expected as 4294967276, while
        // the network id is text made by Event() and stays "NW-2".
        EXPECT_EQ(Joined(LogTexts()),
                  "Creating new call with connid: " + id +
                      "|call ctor, starttime: " + std::to_string(kEventTime) +
                      ", callid: " + std::to_string(static_cast<std::uint32_t>(c.connId * 10)) +
                      ", connid: " + id + ", nwcid: NW" + std::to_string(c.connId));
    }
}

TEST_F(CallListTest, KeepsTheCreatingEventsFieldsAndIgnoresARepeat) {
    CCallList list = MakeList();
    list.UpdateFromEvent(Event(EventAlerting, 7));

    // The repeat differs in caller id and time, so if it overwrote the record, the checks for
    // "300" and kEventTime below would fail.
    CCtiMessage repeat = Event(EventAlerting, 7);
    repeat.m_event.m_strCallerId = "999";
    repeat.m_event.m_tTimestamp = kEventTime + 60;
    list.UpdateFromEvent(repeat);

    EXPECT_EQ(list.CountCalls(), 1u);
    // Exactly one pair of lines: the repeat must log nothing either.
    EXPECT_EQ(Joined(LogTexts()), CtorLines(7));
    const auto call = list.FindCall(7);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->m_strDN, "201");
    EXPECT_EQ(call->m_strOtherDN, "300");
    EXPECT_EQ(call->m_strCallerId, "300");
    EXPECT_EQ(call->m_strCalledId, "201");
    EXPECT_EQ(call->m_nCallId, 70u);
    EXPECT_EQ(call->m_nConnId, 7u);
    EXPECT_EQ(call->m_strNWCallId, "NW7");
    EXPECT_EQ(call->m_tStart, kEventTime);
    EXPECT_EQ(call->m_strUserData, "ud");
    EXPECT_EQ(call->m_strAgentId, "55");
    EXPECT_EQ(call->m_nCallType, CallTypeInbound);
    EXPECT_EQ(call->m_nRole, Destination);
}

TEST_F(CallListTest, StampsAnswerAndEndTimesFromTheClientsClock) {
    struct Case {
        const char* name;
        std::int32_t type;
        CallTime answer;
        CallTime end;
    };
    const Case cases[] = {
        {"connected", EventConnected, kClock, 0}, {"cleared", EventCleared, 0, kClock},
        {"diverted", EventDiverted, 0, kClock},   {"held", EventHeld, 0, 0},
        {"on hook", EventOnHook, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCallList list = MakeList();
        list.UpdateFromEvent(Event(EventAlerting, 7));
        // Drops the lines of the record's creation, so the last check sees only what the second
        // event logs.
        DeleteLogFile();

        list.UpdateFromEvent(Event(c.type, 7));

        const auto call = list.FindCall(7);
        ASSERT_TRUE(call);
        // The start stays at the event's time while answer and end are expected at kClock, the
        // client's time.
        EXPECT_EQ(call->m_tStart, kEventTime);
        EXPECT_EQ(call->m_tAnswer, c.answer);
        EXPECT_EQ(call->m_tEnd, c.end);
        // Even an event that ends the call keeps its record; the tests further down remove records
        // through DeleteCall and ExpireAllCalls.
        EXPECT_EQ(list.CountCalls(), 1u);
        EXPECT_TRUE(LogTexts().empty());
    }
}

// A record moves only if the previous id is known and the new one is free. If the new id is free
// but there is nothing to move, an ordinary new record is made; if the new id is taken, nothing
// changes and nothing is logged.
TEST_F(CallListTest, PartyChangedMovesARecordOnlyToAFreeConnectionId) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> known;
        std::int32_t prev;
        std::int32_t next;
        std::vector<std::uint32_t> after;
        std::string log;
    };
    const std::string moved = "EventPartyChanged updating ConnectionIDs, previous: 7 new: 9";
    const Case cases[] = {
        {"previous known, new free", {7}, 7, 9, {9}, moved},
        {"neither known", {}, 7, 9, {9}, CtorLines(9)},
        {"previous id 0", {7}, 0, 9, {7, 9}, CtorLines(9)},
        {"previous unknown", {3}, 7, 9, {3, 9}, CtorLines(9)},
        {"new id already known", {7, 9}, 7, 9, {7, 9}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_now = kClock;
        CCallList list = MakeList();
        for (const std::int32_t id : c.known) {
            list.UpdateFromEvent(Event(EventAlerting, id));
        }
        // Removes the creation lines of the known records, leaving only what the party change
        // logs.
        DeleteLogFile();

        list.UpdateFromEvent(Event(EventPartyChanged, c.next, c.prev));

        // The probe is ascending, so each case must list its expected ids in that order too.
        EXPECT_EQ(ConnIds(list, {3, 7, 9}), c.after);
        // Catches a record under an id that was not probed.
        EXPECT_EQ(list.CountCalls(), c.after.size());
        EXPECT_EQ(Joined(LogTexts()), c.log);
    }
}

TEST_F(CallListTest, AMovedRecordKeepsItsDataAndGetsNoTimeStamp) {
    CCallList list = MakeList();
    list.UpdateFromEvent(Event(EventAlerting, 7));
    // Moves the clock on, so times stamped from here differ from kClock.
    m_now = kClock + 5;
    list.UpdateFromEvent(Event(EventPartyChanged, 9, 7));
    list.UpdateFromEvent(Event(EventConnected, 9));

    const auto call = list.FindCall(9);
    ASSERT_TRUE(call);
    // The party-changed event itself carries 90 and "NW9", so 70 and "NW7" prove that the move
    // took over the id and not the event's other fields.
    EXPECT_EQ(call->m_nCallId, 70u);
    EXPECT_EQ(call->m_strNWCallId, "NW7");
    EXPECT_EQ(call->m_tStart, kEventTime);
    // The connected event names only the new id 9, so this stamp also shows that the moved record
    // is found under it.
    EXPECT_EQ(call->m_tAnswer, kClock + 5);
    EXPECT_EQ(call->m_tEnd, 0);
}

TEST_F(CallListTest, DeletesByConnectionIdAndLogsOnlyWhatItDeletes) {
    CCallList list = MakeList();
    list.UpdateFromEvent(Event(EventAlerting, 7));
    list.UpdateFromEvent(Event(EventAlerting, 8));
    DeleteLogFile();

    // An unknown id is accepted and leaves both the list and the log untouched.
    list.DeleteCall(9);
    EXPECT_TRUE(LogTexts().empty());
    EXPECT_EQ(list.CountCalls(), 2u);

    list.DeleteCall(7);
    // The list's own line comes before the one from the record's destructor.
    EXPECT_EQ(Joined(LogTexts()), "Deleting call with connid: 7|call dtor, callid: 70, connid: 7");
    EXPECT_EQ(ConnIds(list, {7, 8}), std::vector<std::uint32_t>{8});
}

TEST_F(CallListTest, ExpiresAllCallsOldestFirst) {
    {
        CCallList list = MakeList();
        list.ExpireAllCalls();
        // The heading is logged even when there is nothing to expire.
        EXPECT_EQ(Joined(LogTexts()), "Expiring all calls");
    }
    DeleteLogFile();
    CCallList list = MakeList();
    // Neither ascending nor descending, so the expected 3, 1, 2 can only be the order of creation,
    // not an order by id.
    for (const std::int32_t id : {3, 1, 2}) {
        list.UpdateFromEvent(Event(EventAlerting, id));
    }
    DeleteLogFile();

    list.ExpireAllCalls();

    EXPECT_EQ(list.CountCalls(), 0u);
    EXPECT_EQ(Joined(LogTexts()),
              "Expiring all calls"
              "|Deleting call with connid: 3|call dtor, callid: 30, connid: 3"
              "|Deleting call with connid: 1|call dtor, callid: 10, connid: 1"
              "|Deleting call with connid: 2|call dtor, callid: 20, connid: 2");
}

// One thread creates records while the other removes them. Each id is created once and deleted
// once, so whatever the interleaving, the list must end empty.
TEST_F(CallListTest, StaysConsistentWhenUsedFromTwoThreads) {
    CCallList list = MakeList();
    constexpr std::int32_t kCalls = 200;
    std::thread feeder([&list] {
        for (std::int32_t id = 1; id <= kCalls; ++id) {
            list.UpdateFromEvent(Event(EventAlerting, id));
            // May arrive before or after the other thread's delete; both orders must leave no
            // record behind.
            list.UpdateFromEvent(Event(EventCleared, id));  // never creates a record
        }
    });
    std::thread remover([&list] {
        for (std::int32_t id = 1; id <= kCalls; ++id) {
            // Deleting an id not yet created would do nothing and leave its record for good, so
            // the remover waits for it to appear. A lost record would keep this loop running.
            while (!list.FindCall(static_cast<std::uint32_t>(id))) {
                std::this_thread::yield();
            }
            list.DeleteCall(static_cast<std::uint32_t>(id));
        }
    });
    feeder.join();
    remover.join();
    EXPECT_EQ(list.CountCalls(), 0u);
}

// Local time for the given calendar values, whatever the machine's time zone.
CallTime LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: February 2010 is year 110, month 1.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    local.tm_isdst = -1;
    return static_cast<CallTime>(std::mktime(&local));
}

TEST(FormatCallTimeTest, WritesLocalTimeWithLeadingZeros) {
    // 0 stands for a time that was not set.
    EXPECT_EQ(FormatCallTime(0), "");
    EXPECT_EQ(FormatCallTime(LocalTime(2010, 2, 1, 9, 5, 3)), "01/02/2010 09:05:03");
    EXPECT_EQ(FormatCallTime(LocalTime(2009, 12, 31, 23, 59, 59)), "31/12/2009 23:59:59");
    // A value that cannot be turned into a calendar date gives empty text as well.
    EXPECT_EQ(FormatCallTime(std::numeric_limits<CallTime>::max()), "");
}

// Wire times with the top bit set are dates after 2038, in the record and in the text.
TEST(FormatCallTimeTest, TopBitTimeStampsAreDatesAfter2038) {
    // Declared before env because locals are destroyed in reverse order: env restores TZ first,
    // then this has the C library read it again. Swapping the two would leave later tests in UTC.
    struct ZoneReset {
        ~ZoneReset() { ::tzset(); }  // after the environment has put TZ back
    } zoneReset;
    // There is no fixture here, so this also provides the folder for the log read below.
    test::TempEnvironment env;
    env.Set("TZ", "UTC");
    ::tzset();
    // 2147483648 is one second past the largest signed 32-bit time, 03:14:07 on that day.
    EXPECT_EQ(FormatCallTime(0x80000000LL), "19/01/2038 03:14:08");
    EXPECT_EQ(FormatCallTime(0xFFFFFFFFLL), "07/02/2106 06:28:15");

    CCallList list;
    CCtiMessage message = Event(EventAlerting, 7);
    // All 32 bits set: the record must widen this as unsigned, to 4294967295, and not keep -1.
    message.m_event.m_tTimestamp = -1;
    list.UpdateFromEvent(message);
    const auto call = list.FindCall(7);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->m_tStart, 0xFFFFFFFFLL);
    EXPECT_EQ(LogTexts().at(1),
              "call ctor, starttime: 4294967295, callid: 70, connid: 7, nwcid: NW7");
    std::string line;
    call->FormatCallInfo(line);
    // The commas on both sides make sure the date fills a whole field.
    EXPECT_NE(line.find(",07/02/2106 06:28:15,"), std::string::npos) << line;
}

// A record for the call-information line. The network call id and the answer and end times are
// left at their defaults.
CCallData InfoRecord() {
    CCallData call;
    call.m_strDN = "201";
    call.m_strOtherDN = "300";
    call.m_strCallerId = "300";
    call.m_strCalledId = "201";
    call.m_nCallId = 5;
    call.m_nConnId = 7;
    call.m_nRole = Destination;
    call.m_strAgentId = "55";
    call.m_strUserData = "a;b";
    // Built from local time, so the expected "01/02/2010 09:05:03" holds in any time zone.
    call.m_tStart = LocalTime(2010, 2, 1, 9, 5, 3);
    call.m_nCallType = CallTypeInbound;  // not part of the line
    return call;
}

TEST(FormatCallInfoTest, WritesTheFieldsEachFollowedByAComma) {
    struct Case {
        const char* name;
        std::string userData;
        CallTime answer;
        CallTime end;
        std::string expected;
    };
    const CallTime answered = LocalTime(2010, 2, 1, 9, 6, 0);
    const CallTime ended = LocalTime(2010, 2, 1, 10, 0, 0);
    // The part all cases share; the two commas after 7 enclose an empty field.
    const std::string head = "201,300,300,201,5,7,,RoleDestination,55,";
    // Only a semicolon brings on quoting, and quotes inside are not doubled: x"y;z becomes
    // "x"y;z". An unset time leaves its field empty but keeps the comma, so with only a start time
    // the line ends in three commas.
    const Case cases[] = {
        {"semicolon quoted", "a;b", 0, 0, head + "\"a;b\",01/02/2010 09:05:03,,,"},
        {"plain", "ab", 0, 0, head + "ab,01/02/2010 09:05:03,,,"},
        {"quotes kept as they are", "x\"y;z", 0, 0, head + "\"x\"y;z\",01/02/2010 09:05:03,,,"},
        {"empty user data", "", 0, 0, head + ",01/02/2010 09:05:03,,,"},
        {"all times", "ab", answered, ended,
         head + "ab,01/02/2010 09:05:03,01/02/2010 09:06:00,01/02/2010 10:00:00,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCallData call = InfoRecord();
        call.m_strUserData = c.userData;
        call.m_tAnswer = c.answer;
        call.m_tEnd = c.end;
        // Text already in the string must survive: FormatCallInfo appends and does not replace.
        std::string line = "kept:";
        call.FormatCallInfo(line);
        EXPECT_EQ(line, "kept:" + c.expected);
    }
}

TEST(FormatCallInfoTest, NamesEachRoleAndLeavesOthersEmpty) {
    struct Case {
        std::int32_t role;
        const char* name;
    };
    // Roles 0 to 3 have names; the next value up, a large one and a negative one check that others
    // give an empty field with its comma kept.
    const Case cases[] = {
        {0, "RoleUnknown"},
        {1, "RoleOrigination"},
        {2, "RoleDestination"},
        {3, "RoleConferenceMember"},
        {4, ""},
        {255, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        CCallData call = InfoRecord();
        call.m_nRole = c.role;
        std::string line;
        call.FormatCallInfo(line);
        // The user data is quoted because InfoRecord() sets "a;b", which contains a semicolon.
        EXPECT_EQ(line, std::string("201,300,300,201,5,7,,") + c.name + ",55,\"a;b\"," +
                            FormatCallTime(call.m_tStart) + ",,,");
    }
}

}  // namespace
}  // namespace kova
