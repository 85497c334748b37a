// The Remedy pop entered again from inside its own login dialog and its notice, as a front end
// whose boxes run nested loops lets messages through: the first call ends, a second one rings
// and is popped, a new pop configuration arrives and the server drops, all before the first
// pop resumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pop/remedy_pop_fixture.h"
#include "pop/timed_notice.h"
#include "support/fake_cti_link.h"
#include "support/fake_pop_targets.h"
#include "telephony/event_handler.h"

namespace kova {
namespace {

constexpr const char* kFirstCaller = "5557777";
constexpr const char* kSecondCaller = "5558888";

// Another form, the caller into another field, no lookup.
const std::string kOtherConfiguration =
    "Entries1RemedyServer=arserver,Form=Other Log,callerid=f_other,alertcallerid=1,autosearch=0,";

CCtiMessage CallEvent(std::int32_t type, std::int32_t connId, const std::string& caller) {
    CCtiMessage message;
    message.m_nKind = MessageEvent;
    CCtiEvent& event = message.m_event;
    event.m_nType = type;
    event.m_nConnId = connId;
    event.m_nCallId = connId;
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_tTimestamp = 1265014800;
    event.m_strDN = "4001";
    event.m_strCallerId = caller;
    event.m_strCalledId = "4001";
    return message;
}

CCtiMessage ServerLost() {
    CCtiMessage message;
    message.m_nKind = MessageEvent;
    message.m_event.m_nType = EventServerDisconnected;
    return message;
}

// The real pop behind the real event handling, on the stand-in.
class RemedyPopReentryTest : public test::RemedyPopTest {
  protected:
    explicit RemedyPopReentryTest(RemedyStandinStart start = RemedyStandinStart::NotRunning)
        : RemedyPopTest(start) {
        // The event handling keeps the call list itself.
        SetCalls(0);
        m_lineState.SetConnected(true);
        m_lineState.SetThisDN("4001");
        m_lineState.SetRegistered(true);
    }

    void Handle(const CCtiMessage& message) { m_handler.HandleEvents(message); }

    // The first call rings; what the agent's screen lets through while its pop waits runs
    // once, from inside the box.
    void RingFirstCallLettingThrough(std::function<void(std::function<void()>)> install) {
        bool letThrough = false;
        install([this, &letThrough] {
            if (letThrough) {
                return;
            }
            letThrough = true;
            Handle(CallEvent(EventCleared, 7, kFirstCaller));
            Handle(CallEvent(EventAlerting, 8, kSecondCaller));
            m_configuration.OnPrivateData(kOtherConfiguration);
            Handle(ServerLost());
        });
        Handle(CallEvent(EventAlerting, 7, kFirstCaller));
        EXPECT_TRUE(letThrough);
    }

    // The value of one field in each open window of a form, in the order they were opened.
    std::vector<std::string> FieldOfForms(const std::string& form, const std::string& field) {
        std::vector<std::string> values;
        for (const CStandinWindowView& view : m_standin->Windows()) {
            if (view.m_strForm == form) {
                const auto found = view.m_fields.find(field);
                values.push_back(found == view.m_fields.end() ? "" : found->second);
            }
        }
        return values;
    }

    // The server's loss was handled inside the box, and nothing of the pops is left held or
    // running.
    void CheckLineAndObjects() {
        EXPECT_EQ(m_boxes.Texts().size(), 1u);
        EXPECT_FALSE(m_lineState.IsRegistered());
        EXPECT_EQ(m_calls.CountCalls(), 0u);
        EXPECT_EQ(m_standin->LiveObjects(), 0);
        // No countdown outlives its notice, and no notice was touched once it had closed.
        EXPECT_EQ(m_loop.FireTimers(CTimedNotice::kCountdownTimer), 0);
        EXPECT_EQ(m_notices.LateCalls(), 0);
        EXPECT_TRUE(FieldOfForms("Other Log", "f_other").empty()) << m_standin->DescribeReport();
    }

    test::FakeCtiLink m_link;
    test::FakeMessageBoxes m_boxes;
    test::FakeMainWindow m_window;
    test::FakeTrayIcon m_trayIcon;
    CTrayState m_tray{m_trayIcon};
    test::QuietQueue m_queue;  // the command queue plays no part in a pop
    test::FakeWebPop m_web;
    test::FakePopWindow m_popWindow;
    test::FakeSoftphoneEvents m_softphone;
    // The pop counts the calls of the list the handler keeps.
    CRemedyPop m_remedyPop{m_standin->Ports(), m_notices,   m_loop, m_dialogs,
                           m_configuration,    m_lineState, m_calls};
    CEventHandler m_handler{CEventHandlerPorts{m_link, m_calls, m_lineState, m_boxes, m_window,
                                               m_tray, m_queue, m_configuration, m_remedyPop, m_web,
                                               m_popWindow, m_softphone}};
};

// Remedy User is not running: the first call's pop waits in the login dialog, and the call
// end inside it logs in through a dialog of its own.
TEST_F(RemedyPopReentryTest, InsideTheLoginDialog) {
    Configure("alertcallerid=1,");
    for (int i = 0; i < 2; ++i) {
        m_dialogs.ScriptUserLogin(CUserLogin{"agent", "pw"});
    }
    RingFirstCallLettingThrough(
        [this](std::function<void()> step) { m_dialogs.SetWhileOpen(std::move(step)); });

    EXPECT_EQ(m_dialogs.UserLoginPresets().size(), 2u);
    EXPECT_TRUE(m_notices.Notices().empty());
    // The first call's end into a form of its own; the second call into a new form; the first
    // call's pop resumed with the configuration it began with, into a new form.
    const std::vector<std::string> info = FieldOfForms("Case Log", "f_info");
    ASSERT_EQ(info.size(), 3u) << m_standin->DescribeReport();
    EXPECT_NE(info[0].find(kFirstCaller), std::string::npos) << info[0];
    EXPECT_EQ(FieldOfForms("Case Log", "f_caller"),
              (std::vector<std::string>{"", kSecondCaller, kFirstCaller}));
    CheckLineAndObjects();
}

class RemedyPopReentryLoggedInTest : public RemedyPopReentryTest {
  protected:
    RemedyPopReentryLoggedInTest() : RemedyPopReentryTest(RemedyStandinStart::RunningLoggedIn) {}

    // Every notice stays up until its countdown closes it; the timers run while one is open.
    void RingFirstCallInsideItsNotice() {
        m_notices.WaitForClose();
        RingFirstCallLettingThrough([this](std::function<void()> step) {
            m_notices.WhileOpen([this, step = std::move(step)] {
                step();
                m_loop.FireTimers(CTimedNotice::kCountdownTimer);
            });
        });
    }
};

// The first call's caller lookup finds nothing and its notice waits for its countdown; inside
// it the call's end is posted and the second call's lookup finds its entry.
TEST_F(RemedyPopReentryLoggedInTest, InsideTheLookupNotice) {
    Configure("alertcallerid=1,autosearch=1,");
    const std::string entry = m_standin->SeedEntry("Case Log", {{"f_caller", kSecondCaller}});
    RingFirstCallInsideItsNotice();

    const auto notices = m_notices.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_strText, "No records matching this telephone number");
    EXPECT_TRUE(notices[0].m_bClosedByHandle);
    // The lookup's form took the first call's end; the second call's entry is open.
    const std::vector<std::string> info = FieldOfForms("Case Log", "f_info");
    ASSERT_FALSE(info.empty()) << m_standin->DescribeReport();
    EXPECT_NE(info[0].find(kFirstCaller), std::string::npos) << info[0];
    bool secondOpen = false;
    for (const CStandinWindowView& view : m_standin->Windows()) {
        secondOpen = secondOpen || view.m_strEntryId == entry;
    }
    EXPECT_TRUE(secondOpen) << m_standin->DescribeReport();
    CheckLineAndObjects();
}

// Neither caller is found: the second call's notice opens on top of the first's, and each
// closes by its own countdown, the inner one first.
TEST_F(RemedyPopReentryLoggedInTest, ANoticeInsideTheNotice) {
    Configure("alertcallerid=1,autosearch=1,");
    RingFirstCallInsideItsNotice();

    const auto notices = m_notices.Notices();
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.m_strText, "No records matching this telephone number");
        EXPECT_TRUE(notice.m_bClosedByHandle);
        // Its own countdown from 5 down to 1, whatever the other box did meanwhile.
        EXPECT_EQ(notice.m_titles,
                  (std::vector<std::string>{"Kova, time remaining: 5", "Kova, time remaining: 4",
                                            "Kova, time remaining: 3", "Kova, time remaining: 2",
                                            "Kova, time remaining: 1"}));
    }
    CheckLineAndObjects();
}

// The caller's record may be rewritten while the pop waits in its login dialog (a pop window's
// record is, when its call moves on); the pop writes the values it was handed.
TEST_F(RemedyPopReentryTest, TheRecordItWasHandedIsTheOneItWrites) {
    Configure("alertcallerid=1,");
    m_dialogs.ScriptUserLogin(CUserLogin{"agent", "pw"});
    CPopCall call = TestCall(PopAlerting, kFirstCaller);
    m_dialogs.SetWhileOpen([&call] { call = TestCall(PopAlerting, kSecondCaller); });
    EXPECT_EQ(m_remedyPop.PostToRemedy(call), 0);
    EXPECT_EQ(FieldOfForms("Case Log", "f_caller"), (std::vector<std::string>{kFirstCaller}));
}

// One configuration per pop: one that arrives while a box of the pop is open is not used by it,
// and the next pop uses it.
struct SnapshotCase {
    const char* m_szName;
    bool m_bCallInfo;      // the call-information post, else the alerting pop
    bool m_bInsideNotice;  // the login-error notice, else the login dialog
};

void PrintTo(const SnapshotCase& c, std::ostream* os) {
    *os << c.m_szName;
}

class RemedyPopSnapshotTest : public test::RemedyPopTest,
                              public ::testing::WithParamInterface<SnapshotCase> {
  protected:
    RemedyPopSnapshotTest() : RemedyPopTest(RemedyStandinStart::NotRunning) {}

    int RunPop() {
        return GetParam().m_bCallInfo ? Pop().PostCallInfoThick("the call's line") : Alert();
    }
};

TEST_P(RemedyPopSnapshotTest, AConfigurationArrivingInsideABoxWaitsForTheNextPop) {
    Configure("alertcallerid=1,");
    const auto arrive = [this] {
        m_configuration.OnPrivateData(
            "Entries1RemedyServer=other,Form=Other Log,callerid=f_other,loginfo=f_other,");
    };
    if (GetParam().m_bInsideNotice) {
        m_standin->SetLoginRefusals(1);
        m_notices.WaitForClose();
        m_notices.WhileOpen([&] {
            arrive();
            m_loop.FireTimers(CTimedNotice::kCountdownTimer);
        });
    } else {
        m_dialogs.SetWhileOpen(arrive);
    }
    for (int i = 0; i < 2; ++i) {
        m_dialogs.ScriptUserLogin(CUserLogin{"agent", "pw"});
    }
    EXPECT_EQ(RunPop(), 0);
    const std::string field = GetParam().m_bCallInfo ? "f_info" : "f_caller";
    const std::string value = GetParam().m_bCallInfo ? "the call's line" : "5551234";
    ASSERT_EQ(m_standin->Windows().size(), 1u) << m_standin->DescribeReport();
    EXPECT_EQ(m_standin->Windows()[0].m_strForm, "Case Log");
    EXPECT_EQ(m_standin->Windows()[0].m_fields.at(field), value);
    EXPECT_EQ(m_standin->Windows()[0].m_fields.count("f_other"), 0u);

    // The next pop, now logged in, takes the new one.
    m_notices.WhileOpen({});
    m_dialogs.SetWhileOpen({});
    EXPECT_EQ(RunPop(), 0);
    EXPECT_EQ(m_standin->Windows().back().m_strForm, "Other Log") << m_standin->DescribeReport();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RemedyPopSnapshotTest,
    ::testing::Values(SnapshotCase{"PopInsideTheLoginDialog", false, false},
                      SnapshotCase{"PopInsideTheNotice", false, true},
                      SnapshotCase{"CallInfoInsideTheLoginDialog", true, false},
                      SnapshotCase{"CallInfoInsideTheNotice", true, true}),
    [](const ::testing::TestParamInfo<SnapshotCase>& param) { return param.param.m_szName; });

}  // namespace
}  // namespace kova
