// The Chromium port's mapping: attaching to a tab, completed loads from frame events, the tab
// or browser gone, and starting again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chromium_browser_fixture.h"

namespace kova::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Builds the navigation event of a frame in T1's tab. The session is fixed to S-T1 because the
// fixture answers an attach with "S-" plus the target id. An empty parentId leaves the key out, as
// for a tab's top document; Navigated("F2", url, "T1") describes a frame inside T1.
json Navigated(const std::string& frameId, const std::string& url,
               const std::string& parentId = {}) {
    json frame = {{"id", frameId}, {"url", url}, {"loaderId", "L"}};
    if (!parentId.empty()) {
        frame["parentId"] = parentId;
    }
    return EventMessage("Page.frameNavigated", {{"frame", frame}}, "S-T1");
}
// An empty sessionId makes EventMessage drop the key, which turns the stop into an event of the
// browser itself and not of a tab.
json Stopped(const std::string& frameId, const std::string& sessionId = "S-T1") {
    return EventMessage("Page.frameStoppedLoading", {{"frameId", frameId}}, sessionId);
}

// The profile's first window would keep the login's address on disk: the tab is opened in a
// context of its own and the other window closed; only the page's events are turned on.
TEST_F(ChromiumBrowserTest, LaunchOpensAWindowInAContextOfItsOwnAndEnablesOnlyThePage) {
    // Settling waits until the close command has reached the peer. That is the last command
    // expected, so the whole list can be compared without racing the peer's thread.
    LaunchAndSettle();
    // Attaching has to come before Page.enable, since its answer supplies the session id that the
    // enable command carries.
    EXPECT_THAT(Methods(),
                ElementsAre("Target.setDiscoverTargets", "Target.createBrowserContext",
                            "Target.createTarget", "Target.attachToTarget", "Page.enable@S-T1",
                            "Target.getTargets", "Target.closeTarget"));
    EXPECT_EQ(m_peer.CommandsOf("Target.createTarget")[0]["params"],
              json({{"url", "about:blank"}, {"newWindow", true}, {"browserContextId", "C1"}}));
    // With flatten, a tab's messages travel over the same pipe and are told apart by their
    // sessionId.
    EXPECT_EQ(m_peer.CommandsOf("Target.attachToTarget")[0]["params"],
              json({{"targetId", "T1"}, {"flatten", true}}));
    // Of the four targets the fake lists, T0 alone is in context D. T1, T2 and U1 are in C1 and
    // stay open.
    EXPECT_EQ(m_peer.CommandsOf("Target.closeTarget")[0]["params"], json({{"targetId", "T0"}}));
    // A tab is controlled already: a second launch changes nothing.
    EXPECT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok());
    // Runs whatever the second launch may have posted, so that commands sent from there would
    // count too. Seven is the length of the list above.
    m_loop.RunPending();
    EXPECT_EQ(m_peer.Commands().size(), 7u);
    EXPECT_EQ(m_nStarts, 1);
}

// The events go out in order, and heard is the complete list the listener must end up with; an
// empty one means silence.
struct LoadCase {
    const char* name;
    std::vector<json> events;
    std::vector<std::string> heard;
};

// A load is told when a stop follows a navigation of the same frame in the controlled session. In
// FrameFirstThenTop, F2 stops first and is told as a frame, then T1 as the top document. In
// OneCompletionPerNavigation the second stop has no new navigation before it and adds nothing.
const LoadCase kLoadCases[] = {
    {"TopDocument",
     {Navigated("T1", "http://web/form"), Stopped("T1")},
     {"load http://web/form top"}},
    {"FrameFirstThenTop",
     {Navigated("T1", "http://web/form"), Navigated("F2", "http://web/frame", "T1"), Stopped("F2"),
      Stopped("T1")},
     {"load http://web/frame frame", "load http://web/form top"}},
    {"StoppedWithoutNavigating", {Stopped("T1")}, {}},
    {"LatestUrlOfTheFrame",
     {Navigated("T1", "http://web/login"), Navigated("T1", "http://web/form"), Stopped("T1")},
     {"load http://web/form top"}},
    {"OneCompletionPerNavigation",
     {Navigated("T1", "http://web/form"), Stopped("T1"), Stopped("T1")},
     {"load http://web/form top"}},
    {"AnotherSessionsFrames", {Navigated("T1", "http://web/form"), Stopped("T1", "S-other")}, {}},
    {"BrowserLevelStop", {Navigated("T1", "http://web/form"), Stopped("T1", "")}, {}},
};

class LoadTest : public ChromiumBrowserTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, LoadFinishesWhenANavigatedFrameStopsLoading) {
    LaunchAndSettle();
    // Deliver waits for at least one posted task per event, including events the listener must not
    // hear. Ignoring an event therefore has to happen on the main thread: dropped earlier, it
    // would make this wait fail.
    Deliver(GetParam().events);
    EXPECT_THAT(m_events.m_heard, ElementsAreArray(GetParam().heard));
}

// The case name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Frames, LoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct GoneCase {
    const char* name;
    json event;  // null: the browser closes its pipe
    bool gone;
};

// T2 is open in the same browser but not controlled, so its end or its session's must leave the
// listener silent and T1 usable.
const GoneCase kGoneCases[] = {
    {"TargetDestroyed", EventMessage("Target.targetDestroyed", {{"targetId", "T1"}}), true},
    {"OtherTargetDestroyed", EventMessage("Target.targetDestroyed", {{"targetId", "T2"}}), false},
    {"TargetCrashed", EventMessage("Target.targetCrashed", {{"targetId", "T1"}}), true},
    {"InspectorDetached", EventMessage("Inspector.detached", {{"reason", "target_closed"}}, "S-T1"),
     true},
    {"OtherSessionDetached", EventMessage("Inspector.detached", {{"reason", "x"}}, "S-T2"), false},
    {"DetachedFromTarget", EventMessage("Target.detachedFromTarget", {{"sessionId", "S-T1"}}),
     true},
    {"EndOfFile", nullptr, true},
};

class GoneTest : public ChromiumBrowserTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneTest, ListenerHearsGoneOnceAndTheTabIsNoLongerControlled) {
    LaunchAndSettle();
    if (GetParam().event.is_null()) {
        // End of file is no message, so Deliver can't send it. The count is taken before closing,
        // or a task posted quickly would be missed and the wait would fail.
        const std::size_t before = m_loop.PendingCount();
        m_peer.CloseMessages();
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > before; }));
        m_loop.RunPending();
    } else {
        // Sent twice, so that a second "gone" for the same tab would show up in the exact match
        // below.
        Deliver({GetParam().event, GetParam().event});
    }
    if (!GetParam().gone) {
        EXPECT_THAT(m_events.m_heard, IsEmpty());
        EXPECT_TRUE(m_browser->BringToFront().Ok());
        return;
    }
    EXPECT_THAT(m_events.m_heard, ElementsAre("gone"));
    EXPECT_EQ(m_browser->BringToFront().m_strError, "no browser tab is controlled");
}

INSTANTIATE_TEST_SUITE_P(Ends, GoneTest, ::testing::ValuesIn(kGoneCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ChromiumBrowserTest, AfterTheTabIsGoneLaunchOpensAWindowInTheRunningBrowser) {
    LaunchAndSettle();
    Deliver({EventMessage("Target.targetDestroyed", {{"targetId", "T1"}})});
    ASSERT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok());
    // The close of T0 is on record from the first opening, so waiting for it would prove nothing;
    // control of a tab is the only sign left.
    Settle(false);
    EXPECT_EQ(m_nStarts, 1);
    // The context from the first opening is used again. The fake names its second created target
    // T3, which is how the new window is told from the old.
    EXPECT_EQ(m_peer.CommandsOf("Target.createBrowserContext").size(), 1u);
    EXPECT_EQ(m_peer.CommandsOf("Target.createTarget").at(1)["params"],
              json({{"url", "about:blank"}, {"newWindow", true}, {"browserContextId", "C1"}}));
    EXPECT_EQ(m_peer.CommandsOf("Target.attachToTarget").at(1)["params"]["targetId"], "T3");
    EXPECT_EQ(Methods().back(), "Page.enable@S-T3");
}

TEST_F(ChromiumBrowserTest, AfterTheBrowserEndedLaunchStartsAnotherOne) {
    LaunchAndSettle();
    const std::size_t before = m_loop.PendingCount();
    m_peer.CloseMessages();
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > before; }));
    m_loop.RunPending();
    // The fixture's start hook throws from its second call on, so this text shows that a new start
    // was attempted.
    EXPECT_EQ(m_browser->Launch({"chromium", "/profile", true}).m_strError,
              "no second browser here");
    EXPECT_EQ(m_nStarts, 2);
}

// A pop right after the browser was closed finds it still running and opens a window in it,
// which ends under it: a new browser is started for that window rather than the pop lost.
TEST_F(ChromiumBrowserTest, ABrowserThatEndsWhileAWindowOpensInItIsStartedAgain) {
    LaunchAndSettle();
    Deliver({EventMessage("Target.targetDestroyed", {{"targetId", "T1"}})});
    // The peer records the command but never replies, which holds the opening halfway.
    Answer("Target.createTarget", std::nullopt);
    ASSERT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok());
    // Two counts the first opening's window as well. Without this wait the pipe could close before
    // the request for the new window had reached the browser.
    ASSERT_TRUE(WaitFor([&] { return m_peer.CommandsOf("Target.createTarget").size() == 2; }));
    const std::size_t before = m_loop.PendingCount();
    m_peer.CloseMessages();
    ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > before; }));
    m_loop.RunPending();
    EXPECT_EQ(m_nStarts, 2);
    // Launch has already returned Ok when the restart fails, so this test looks for the failure in
    // the log.
    EXPECT_NE(LogText().find("no browser window could be opened: no second browser here"),
              std::string::npos)
        << LogText();
}

// How a start fails: the browser ends at once, or never answers until the opening's bound.
struct FailedStartCase {
    const char* name;
    bool endsAtOnce;
    std::string logged;
};

// The second text stops before the bound's length, so it is matched as a part of the line and not
// as the whole.
const FailedStartCase kFailedStartCases[] = {
    {"EndsAtOnce", true, "the browser did not start: the browser is gone"},
    {"NeverAnswers", false, "the browser did not start: the browser did not answer within"},
};

class FailedStartTest : public ChromiumBrowserTest,
                        public ::testing::WithParamInterface<FailedStartCase> {};

// Nothing waits for the browser: Launch returns at once and the failure comes as "gone", with
// one line. Within a minute no pop starts it again; after one, a pop does.
TEST_P(FailedStartTest, StartIsNotWaitedForAndNotTriedAgainWithinAMinute) {
    // This is the first command of an opening; unanswered, it keeps everything after it from being
    // sent.
    Answer("Target.setDiscoverTargets", std::nullopt);
    if (GetParam().endsAtOnce) {
        m_peer.CloseMessages();
    }
    ASSERT_TRUE(m_browser->Launch({"chromium", "/profile", true}).Ok());
    EXPECT_EQ(m_loop.ResponsiveWaitCount(), 0);
    if (GetParam().endsAtOnce) {
        ASSERT_TRUE(WaitFor([&] { return m_loop.PendingCount() > 0; }));
        m_loop.RunPending();
    } else {
        // The timer is checked to be set and then fired by hand, so the case doesn't sit out the
        // real bound.
        ASSERT_TRUE(m_loop.TimerPeriod(m_browser.get(), CChromiumBrowser::kOpenTimerId));
        ASSERT_TRUE(m_loop.FireTimer(m_browser.get(), CChromiumBrowser::kOpenTimerId));
    }
    EXPECT_THAT(m_events.m_heard, ElementsAre("gone"));
    EXPECT_NE(LogText().find("CMainDlg.PostToRemedyThin. " + GetParam().logged), std::string::npos)
        << LogText();
    EXPECT_FALSE(m_browser->ControlsTab());

    // The fake clock stands at 59 s after the failure, inside the minute: Launch repeats the
    // earlier reason and the start hook isn't called. Two more seconds make 61, and the hook is
    // called again.
    m_now += std::chrono::seconds(59);
    EXPECT_THAT(m_browser->Launch({"chromium", "/profile", true}).m_strError,
                ::testing::StartsWith("the browser failed to start less than 60 s ago (" +
                                      GetParam().logged));
    EXPECT_EQ(m_nStarts, 1);
    m_now += std::chrono::seconds(2);
    EXPECT_EQ(m_browser->Launch({"chromium", "/profile", true}).m_strError,
              "no second browser here");
    EXPECT_EQ(m_nStarts, 2);
}

INSTANTIATE_TEST_SUITE_P(Starts, FailedStartTest, ::testing::ValuesIn(kFailedStartCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ChromiumBrowserTest, ReleaseDetachesAndItsTabsEventsNoLongerArrive) {
    LaunchAndSettle();
    m_browser->Release();
    // The peer reads commands on its own thread, so the detach may arrive after Release has
    // returned.
    ASSERT_TRUE(WaitFor([&] { return !m_peer.CommandsOf("Target.detachFromTarget").empty(); }));
    EXPECT_EQ(m_peer.CommandsOf("Target.detachFromTarget").at(0)["params"],
              json({{"sessionId", "S-T1"}}));
    // The peer still sends the old tab's events. Neither the load nor the destroyed target may
    // reach the listener, so a released tab is never told as gone.
    Deliver({Navigated("T1", "http://web/form"), Stopped("T1"),
             EventMessage("Target.targetDestroyed", {{"targetId", "T1"}})});
    EXPECT_THAT(m_events.m_heard, IsEmpty());
    EXPECT_EQ(m_browser->Navigate("http://web/").m_strError, "no browser tab is controlled");
}

TEST_F(ChromiumBrowserTest, ListsOnlyPagesAndAdoptedTabsEventsArrive) {
    LaunchAndSettle();
    const CBrowserResult<std::vector<CBrowserTab>> tabs = m_browser->ListTabs();
    // T0 is left out for its context D, and U1 because its type is not "page".
    ASSERT_TRUE(tabs.Ok());
    // Only tabs of our context: the profile's own would keep the login on disk.
    EXPECT_THAT(*tabs.m_value, ElementsAre(CBrowserTab{"T1", "about:blank"},
                                           CBrowserTab{"T2", "http://web/arsys/"}));
    ASSERT_TRUE(m_browser->Adopt("T2").Ok());
    // The new tab is ready before the old one is let go.
    ASSERT_TRUE(WaitFor([&] { return !m_peer.CommandsOf("Target.detachFromTarget").empty(); }));
    const std::vector<std::string> methods = Methods();
    EXPECT_THAT(
        std::vector(methods.end() - 3, methods.end()),
        ElementsAre("Target.attachToTarget", "Page.enable@S-T2", "Target.detachFromTarget"));
    EXPECT_EQ(m_peer.CommandsOf("Target.detachFromTarget").at(0)["params"]["sessionId"], "S-T1");
    // Written out because Navigated is tied to session S-T1. The last two events come from the tab
    // let go and must not be heard.
    Deliver({EventMessage("Page.frameNavigated",
                          {{"frame", {{"id", "T2"}, {"url", "http://web/f"}}}}, "S-T2"),
             EventMessage("Page.frameStoppedLoading", {{"frameId", "T2"}}, "S-T2"),
             Navigated("T1", "x"), Stopped("T1")});
    EXPECT_THAT(m_events.m_heard, ElementsAre("load http://web/f top"));
}

TEST_F(ChromiumBrowserTest, FailedAdoptionKeepsTheCurrentTab) {
    LaunchAndSettle();
    // Set only after settling, since the opening needs an attach that works. The peer sends a
    // result holding "error" as an error reply, and the adapter gives its message with the code in
    // brackets.
    Answer("Target.attachToTarget",
           json{{"error", {{"code", -32602}, {"message", "No target with given id found"}}}});
    EXPECT_EQ(m_browser->Adopt("T9").m_strError, "No target with given id found (-32602)");
    EXPECT_TRUE(m_peer.CommandsOf("Target.detachFromTarget").empty());
    Deliver({Navigated("T1", "http://web/form"), Stopped("T1")});
    EXPECT_THAT(m_events.m_heard, ElementsAre("load http://web/form top"));
}

TEST_F(ChromiumBrowserTest, StartThatFailsGivesItsText) {
    m_peer.TakeConnection();  // used up: the next start throws
    // Counts as the one start allowed, so the hook reaches 2 and throws on the launch below.
    ++m_nStarts;
    EXPECT_EQ(m_browser->Launch({"chromium", "/profile", true}).m_strError,
              "no second browser here");
    // With no browser running, the list is present but empty.
    EXPECT_EQ(m_browser->ListTabs().m_value, std::vector<CBrowserTab>());
}

TEST_F(ChromiumBrowserTest, DestroyingItClosesTheBrowsersCommandPipe) {
    LaunchAndSettle();
    m_browser.reset();
    // The peer's reader notes the end once its read meets end of file, which happens on its own
    // thread after the reset.
    EXPECT_TRUE(WaitFor([&] { return m_peer.CommandsEnded(); }));
}

}  // namespace
}  // namespace kova::test
