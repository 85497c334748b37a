// The minipop presenter over a fake view and main loop: Show and Hide, the ten seconds counted
// from creation, the click's full pop with the remembered values, the right click, and the
// values forgotten when another call is shown.
#include "shell/pop_wnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_main_loop.h"
#include "support/fake_minipop_view.h"
#include "support/fake_pop_targets.h"

namespace kova {
namespace {

using test::RecordedCall;

// The fake loop, counting timer starts: a start restarts a window timer's count.
class CountingLoop : public test::FakeMainLoop {
  public:
    void StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) override {
        ++m_nStarts;
        test::FakeMainLoop::StartTimer(owner, id, periodMs, std::move(onTimer));
    }
    int m_nStarts = 0;
};

// One call's values as the event handling hands them over.
struct CallValues {
    int m_nState = 0;
    std::string m_strCallId;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strTimeStamp;
    std::string m_strUserData;
    std::string m_strAgentId;
    std::string m_strDigits;  // written only when not empty, as not for cleared calls
    int m_nRole = 0;
    std::string m_strNWCallId;  // written only when not empty, as only for alerting calls
};

class PopWndTest : public ::testing::Test {
  protected:
    PopWndTest() { m_line.SetThisDN("2001"); }

    // As the event handling shows a call: its record, its text, then Show.
    void ShowCall(const CallValues& values) {
        CPopCall call;
        call.m_nState = values.m_nState;
        call.m_strDN = "4999";  // the event's; a click pops the registered extension
        call.m_strCallId = values.m_strCallId;
        call.m_strCallerId = values.m_strCallerId;
        call.m_strCalledId = values.m_strCalledId;
        call.m_strTimeStamp = values.m_strTimeStamp;
        call.m_strUserData = values.m_strUserData;
        call.m_strAgentId = values.m_strAgentId;
        call.m_nRole = values.m_nRole;
        if (!values.m_strDigits.empty()) {
            call.m_strDigits = values.m_strDigits;
        }
        if (!values.m_strNWCallId.empty()) {
            call.m_strNWCallId = values.m_strNWCallId;
        }
        m_popWnd.SetCall(call);
        m_popWnd.SetText(values.m_strCallerId);
        m_popWnd.Show();
    }

    static CPopCall CallWithId(const std::string& callId) {
        CPopCall call;
        call.m_strCallId = callId;
        return call;
    }

    bool TimerRunning() const { return m_loop.IsTimerRunning(&m_popWnd, CPopWnd::kCloseTimerId); }
    bool FireTimer() { return m_loop.FireTimer(&m_popWnd, CPopWnd::kCloseTimerId); }
    std::vector<RecordedCall> Pops() const { return m_remedy.CallsOf("PostToRemedy"); }

    static RecordedCall Pop(std::vector<std::string> args) {
        return RecordedCall{"PostToRemedy", std::move(args)};
    }

    const CallValues m_first{0,         "17",     "5551234", "2001", "18/12/2026 09:15:02",
                             "case=42", "agent7", "123#",    1,      "NW-17"};

    CountingLoop m_loop;
    test::FakeMinipopView m_view;
    test::FakeRemedyPop m_remedy;
    CLineState m_line;
    CPopWnd m_popWnd{m_loop, m_view, m_remedy, m_line};
};

TEST_F(PopWndTest, ShowOpensOneWindowWithItsCloseTimerAndHideKeepsIt) {
    EXPECT_FALSE(m_popWnd.HasWindow());
    m_popWnd.Hide();  // nothing to hide
    EXPECT_EQ(m_view.OpenCount(), 0);

    ShowCall(m_first);
    EXPECT_TRUE(m_view.IsVisible());
    EXPECT_EQ(m_view.Text(), "5551234");
    EXPECT_EQ(m_loop.TimerPeriod(&m_popWnd, CPopWnd::kCloseTimerId), 10000u);

    m_popWnd.Hide();
    EXPECT_TRUE(m_view.IsOpen());
    EXPECT_FALSE(m_view.IsVisible());
    EXPECT_TRUE(TimerRunning());

    m_popWnd.SetText("5551234\rsecond line");
    m_popWnd.Show();
    EXPECT_TRUE(m_view.IsVisible());
    EXPECT_EQ(m_view.Text(), "5551234\rsecond line");
    EXPECT_EQ(m_view.OpenCount(), 1);
    EXPECT_TRUE(Pops().empty());
}

TEST_F(PopWndTest, TimerClosesTenSecondsAfterCreationEvenWhenShownAgain) {
    ShowCall(m_first);
    m_popWnd.Hide();
    m_popWnd.Show();
    // A timer restarted by the second Show would count its ten seconds again.
    EXPECT_EQ(m_loop.m_nStarts, 1);
    ASSERT_TRUE(FireTimer());
    EXPECT_FALSE(TimerRunning());
    m_loop.RunPending();
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_FALSE(m_popWnd.HasWindow());
    EXPECT_TRUE(Pops().empty());

    // The next Show is a new window with a new ten seconds.
    ShowCall(m_first);
    EXPECT_EQ(m_view.OpenCount(), 2);
    EXPECT_TRUE(m_view.IsVisible());
    EXPECT_TRUE(TimerRunning());
    EXPECT_EQ(m_loop.m_nStarts, 2);
}

TEST_F(PopWndTest, HiddenWindowIsClosedByItsTimerToo) {
    ShowCall(m_first);
    m_popWnd.Hide();
    ASSERT_TRUE(FireTimer());
    m_loop.RunPending();
    EXPECT_FALSE(m_view.IsOpen());
}

TEST_F(PopWndTest, ClickPopsTheShownCallWithTheRegisteredExtensionThenCloses) {
    ShowCall(m_first);
    ASSERT_TRUE(m_view.LeftClick());
    EXPECT_EQ(Pops(), std::vector<RecordedCall>{
                          Pop({"0", "2001", "17", "5551234", "2001", "18/12/2026 09:15:02",
                               "case=42", "agent7", "1", "123#", "NW-17"})});
    m_loop.RunPending();
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_FALSE(TimerRunning());
}

TEST_F(PopWndTest, DoubleClickPopsOnce) {
    ShowCall(m_first);
    m_view.LeftClick();
    m_view.LeftClick();
    m_loop.RunPending();
    EXPECT_EQ(Pops().size(), 1u);
    EXPECT_FALSE(m_view.IsOpen());
}

TEST_F(PopWndTest, ClickUsesTheExtensionAtClickTimeAndTheLastState) {
    ShowCall(m_first);
    CallValues connected = m_first;
    connected.m_nState = 1;
    connected.m_nRole = 2;
    ShowCall(connected);
    m_line.SetThisDN("2002");
    m_view.LeftClick();
    ASSERT_EQ(Pops().size(), 1u);
    const std::vector<std::string> args = Pops()[0].m_args;
    EXPECT_EQ(args[0], "1");
    EXPECT_EQ(args[1], "2002");
    EXPECT_EQ(args[8], "2");
}

TEST_F(PopWndTest, RightClickClosesWithoutAPop) {
    ShowCall(m_first);
    ASSERT_TRUE(m_view.RightClick());
    m_loop.RunPending();
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_FALSE(TimerRunning());
    EXPECT_TRUE(Pops().empty());
}

TEST_F(PopWndTest, ClickDuringExitClosesWithoutAPop) {
    ShowCall(m_first);
    m_line.SetExiting();
    ASSERT_TRUE(m_view.LeftClick());
    m_loop.RunPending();
    EXPECT_FALSE(m_view.IsOpen());
    EXPECT_FALSE(TimerRunning());
    EXPECT_TRUE(Pops().empty());
}

// A later call's Show: the values it sets replace the first call's; the values it does not
// set are kept only while the call id stays the same.
struct LaterCallCase {
    const char* m_szName;
    CallValues m_later;
    std::vector<std::string> m_expected;  // the click's PostToRemedy arguments
};

void PrintTo(const LaterCallCase& c, std::ostream* os) {
    *os << c.m_szName;
}

class PopWndLaterCallTest : public PopWndTest,
                            public ::testing::WithParamInterface<LaterCallCase> {};

TEST_P(PopWndLaterCallTest, ClickPopsOnlyTheShownCallsValues) {
    ShowCall(m_first);
    ShowCall(GetParam().m_later);
    m_view.LeftClick();
    EXPECT_EQ(Pops(), std::vector<RecordedCall>{Pop(GetParam().m_expected)});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PopWndLaterCallTest,
    ::testing::Values(
        // Connected of the same call: no network call id given, the alerting one is kept.
        LaterCallCase{
            "SameCallConnected",
            {1, "17", "5551234", "2001", "18/12/2026 09:15:09", "case=42", "agent7", "123#", 1, ""},
            {"1", "2001", "17", "5551234", "2001", "18/12/2026 09:15:09", "case=42", "agent7", "1",
             "123#", "NW-17"}},
        // Cleared of the same call: neither digits nor network call id given, both kept.
        LaterCallCase{"SameCallCleared",
                      {2, "17", "5551234", "2001", "18/12/2026 09:16:40", "", "", "", 1, ""},
                      {"2", "2001", "17", "5551234", "2001", "18/12/2026 09:16:40", "", "", "1",
                       "123#", "NW-17"}},
        // Another call, cleared: nothing of call 17 reaches call 18's form.
        LaterCallCase{
            "OtherCallCleared",
            {2, "18", "5559876", "2001", "18/12/2026 09:20:00", "", "", "", 1, ""},
            {"2", "2001", "18", "5559876", "2001", "18/12/2026 09:20:00", "", "", "1", "", ""}},
        // Another call, connected: its own digits, but no network call id of call 17.
        LaterCallCase{
            "OtherCallConnected",
            {1, "18", "5559876", "2001", "18/12/2026 09:20:00", "x", "agent8", "77", 2, ""},
            {"1", "2001", "18", "5559876", "2001", "18/12/2026 09:20:00", "x", "agent8", "2", "77",
             ""}}),
    [](const ::testing::TestParamInfo<LaterCallCase>& param) { return param.param.m_szName; });

TEST_F(PopWndTest, AnotherCallsShowDoesNotShowTheFirstCallsText) {
    ShowCall(m_first);
    m_popWnd.SetCall(CallWithId("18"));
    m_popWnd.Show();
    EXPECT_EQ(m_view.Text(), "");
}

TEST_F(PopWndTest, CloseFromAnEarlierWindowLeavesTheNextWindowOpen) {
    ShowCall(m_first);
    // While the pop runs (a login dialog lets messages through) the window times out and the
    // next call shows a new one.
    m_remedy.SetHook("PostToRemedy", [this] {
        FireTimer();
        m_loop.RunPending();
        CallValues next = m_first;
        next.m_strCallId = "18";
        ShowCall(next);
    });
    m_view.LeftClick();
    m_loop.RunPending();
    EXPECT_EQ(m_view.OpenCount(), 2);
    EXPECT_TRUE(m_view.IsVisible());
    EXPECT_TRUE(TimerRunning());
}

TEST(PopWndLifetimeTest, DestroyingThePresenterClosesItsWindowAndDropsPostedCloses) {
    test::FakeMainLoop loop;
    test::FakeMinipopView view;
    test::FakeRemedyPop remedy;
    const CLineState line;
    const void* owner = nullptr;
    {
        CPopWnd popWnd(loop, view, remedy, line);
        owner = &popWnd;
        popWnd.Show();
        view.RightClick();
        EXPECT_EQ(loop.PendingCount(), 1u);
    }
    EXPECT_FALSE(view.IsOpen());
    EXPECT_FALSE(loop.IsTimerRunning(owner, CPopWnd::kCloseTimerId));
    EXPECT_EQ(loop.RunPending(), 1u);  // the stale close runs and touches nothing
}

TEST(MinipopTextTopTest, OneLineIsCentredAndACarriageReturnHalvesTheTop) {
    struct Case {
        int m_nClientHeight;
        int m_nLineHeight;
        const char* m_szText;
        int m_nTop;
    };
    for (const Case& c : {Case{94, 16, "5551234", 39}, Case{94, 16, "5551234\r2001", 19},
                          Case{94, 16, "line\nno return", 39}, Case{100, 15, "", 43}}) {
        EXPECT_EQ(MinipopTextTop(c.m_nClientHeight, c.m_nLineHeight, c.m_szText), c.m_nTop)
            << c.m_szText;
    }
}

}  // namespace
}  // namespace kova
