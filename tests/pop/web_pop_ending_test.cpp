// How a web pop ends: its attempts are bounded whatever the tick does, everything that
// stops a pop stops its timers, a page that is no longer our form is never written into, and a
// browser that is gone ends the pop at once.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "pop/web_pop_fixture.h"

namespace kova {
namespace {

using test::kFormUrl;

const char kSilent[] = "the page does not answer";

// A pop whose caller id never reads back as written ("&" comes back as an entity), with a
// check box group to tick.
class WebPopEndingTest : public test::WebPopTest {
  protected:
    void RingNeverReadBack() {
        Configure("tickcheckbox=Ack,alertcallerid=1,alertickcheckbox=1,");
        m_browser.SetElementHtml("arid102", "a&amp;b");
        m_browser.SetElementCount("RCGroupAck", 1);
        CPopCall call = Call();
        call.m_strCallerId = "a&b";
        Ring(call);
        LoadForm();
    }
    std::size_t Writes() const { return WritesOf("102", "a&b"); }
    std::size_t Ticks() const { return m_browser.CallsOf("PressSpaceOn").size(); }
};

TEST_F(WebPopEndingTest, AFieldThatNeverReadsBackIsWrittenTwentyFiveTimesAndTickedOnce) {
    RingNeverReadBack();
    EXPECT_LT(RunTimersOut(), 200) << "the pop never stops";
    EXPECT_EQ(Writes(), 25u);
    EXPECT_EQ(Ticks(), 1u);
    EXPECT_EQ(m_pop->RetryCount(), 25);
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    // Later loads of the same page do not post the pop again.
    m_browser.FireLoadFinished(kFormUrl, true);
    EXPECT_EQ(RunTimersOut(), 0);
    EXPECT_EQ(Writes(), 25u);
}

// What stops a pop, at two moments: between its attempts, and while the tick waits.
struct StopCase {
    const char* m_szName;
    std::function<void(test::WebPopTest&, CWebPop&, test::CFakeBrowser&)> m_stop;
};

const StopCase kStops[] = {
    {"NewEvent", [](auto&, CWebPop& pop, auto&) { pop.ResetForNextEvent(); }},
    {"CallEnds",
     [](auto&, CWebPop& pop, auto&) {
         pop.ResetForNextEvent();
         CPopCall ended;
         ended.m_nState = PopCleared;
         pop.PostToRemedyThin(ended);
     }},
    {"Unregistered", [](auto&, CWebPop& pop, auto&) { pop.ResetForUnregistered(); }},
    {"Exit", [](auto&, CWebPop& pop, auto&) { pop.StopPop(); }},
    {"BrowserClosed", [](auto&, auto&, test::CFakeBrowser& browser) { browser.FireGone(); }},
};

class WebPopStopTest : public WebPopEndingTest,
                       public ::testing::WithParamInterface<std::tuple<StopCase, bool>> {};

TEST_P(WebPopStopTest, StopsEveryTimerOfThePop) {
    const auto& [stop, whileTickWaits] = GetParam();
    RingNeverReadBack();
    if (whileTickWaits) {
        m_browser.SetElementHtml("arid102", "a&b");
    }
    ASSERT_TRUE(FirePost());
    ASSERT_TRUE(whileTickWaits ? TickTimerRunning() : PostTimerRunning());
    const std::size_t writes = Writes();

    stop.m_stop(*this, *m_pop, m_browser);

    EXPECT_FALSE(PostTimerRunning());
    EXPECT_FALSE(TickTimerRunning());
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    // Nor does a later load of the form start the stopped pop again.
    m_browser.FireLoadFinished(kFormUrl, true);
    m_browser.FireLoadFinished(kFormUrl, true);
    EXPECT_EQ(RunTimersOut(), 0);
    EXPECT_EQ(Writes(), writes);
    EXPECT_EQ(Ticks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stops, WebPopStopTest,
                         ::testing::Combine(::testing::ValuesIn(kStops), ::testing::Bool()),
                         [](const auto& testParam) {
                             return std::string(std::get<0>(testParam.param).m_szName) +
                                    (std::get<1>(testParam.param) ? "WhileTheTickWaits"
                                                                  : "BetweenAttempts");
                         });

// Where the page went while the pop waited.
const std::string kElsewhere[] = {
    "http://elsewhere.example/arsys/forms/ars1/HPD%3ACase%20Log/",
    "http://web.example:8080/arsys/home",
    "http://web.example:8080/arsys/forms/ars1/Other/",
    "about:blank",
};
const char* const kElsewhereNames[] = {"OtherHost", "OtherPage", "OtherForm", "Blank"};

// When it went: before the first write, between two attempts, before the tick.
enum class Moment { BeforeTheFirstWrite, BetweenAttempts, BeforeTheTick };
const char* const kMomentNames[] = {"BeforeTheFirstWrite", "BetweenAttempts", "BeforeTheTick"};

class WebPopNavigatedAwayTest : public WebPopEndingTest,
                                public ::testing::WithParamInterface<std::tuple<int, Moment>> {};

TEST_P(WebPopNavigatedAwayTest, IsNeitherWrittenIntoNorTickedAndThePopIsDropped) {
    const auto& [page, moment] = GetParam();
    const std::string& elsewhere = kElsewhere[page];
    RingNeverReadBack();
    if (moment == Moment::BeforeTheTick) {
        m_browser.SetElementHtml("arid102", "a&b");
    }
    if (moment != Moment::BeforeTheFirstWrite) {
        ASSERT_TRUE(FirePost());
    }
    const std::size_t writes = Writes();
    m_strPageUrl = elsewhere;

    RunTimersOut();

    EXPECT_EQ(Writes(), writes);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_FALSE(TickTimerRunning());
    std::size_t dropped = 0;
    for (const std::string& line : LogLines()) {
        dropped += line.rfind(
                       "CMainDlg::PostThinData - the page is not our Remedy form any "
                       "more, the pop is dropped: ",
                       0) == 0;
    }
    EXPECT_EQ(dropped, 1u);
}

INSTANTIATE_TEST_SUITE_P(Pages, WebPopNavigatedAwayTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(Moment::BeforeTheFirstWrite,
                                                              Moment::BetweenAttempts,
                                                              Moment::BeforeTheTick)),
                         [](const auto& testParam) {
                             return std::string(kElsewhereNames[std::get<0>(testParam.param)]) +
                                    kMomentNames[static_cast<int>(std::get<1>(testParam.param))];
                         });

TEST_F(WebPopEndingTest, APageWhoseAddressCannotBeReadIsNotWrittenAndCountsAsAFailedAttempt) {
    RingNeverReadBack();
    m_browser.AnswerScript(kPageAddressScript,
                           CBrowserResult<CScriptValue>::Failure("the page did not answer"));
    ASSERT_TRUE(FirePost());
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(PostTimerRunning());
    EXPECT_EQ(m_pop->RetryCount(), 1);
    EXPECT_TRUE(
        LogHas("CMainDlg::PostThinData, the page's address could not be read: the page did not "
               "answer"));
}

// How a browser that is gone shows itself in the middle of a pop.
struct GoneCase {
    const char* m_szName;
    std::function<void(test::CFakeBrowser&)> m_lose;
};

class WebPopBrowserGoneTest : public WebPopEndingTest,
                              public ::testing::WithParamInterface<GoneCase> {};

TEST_P(WebPopBrowserGoneTest, EndsThePopAtTheFirstFailure) {
    RingNeverReadBack();
    ASSERT_TRUE(FirePost());
    const std::size_t writes = Writes();
    const std::size_t evaluations = m_browser.CallsOf("Evaluate").size();
    GetParam().m_lose(m_browser);

    EXPECT_EQ(RunTimersOut(), 1) << "one attempt meets the failure, none follows";

    EXPECT_LE(m_browser.CallsOf("Evaluate").size(), evaluations + 2);
    EXPECT_LE(Writes(), writes + 1);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_FALSE(TickTimerRunning());
    EXPECT_EQ(LogCount("CMainDlg::PostThinData, the browser is gone: the pop ends"), 1u);
    EXPECT_FALSE(
        LogHas("CMainDlg::JavascriptInsertText. null m_spBrowser in JavascriptInsertText"));
    // It is let go, so the next pop starts a browser of its own.
    EXPECT_FALSE(m_pop->HoldsBrowser());
    EXPECT_EQ(m_browser.Listener(), nullptr);
    Ring();
    EXPECT_EQ(m_browser.CallsOf("Launch").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Gone, WebPopBrowserGoneTest,
    ::testing::Values(GoneCase{"KilledUnseen", [](test::CFakeBrowser& browser) { browser.Kill(); }},
                      GoneCase{"ScriptsMeetItsEnd",
                               [](test::CFakeBrowser& browser) {
                                   browser.Fail("Evaluate", "the browser's pipe is closed",
                                                BrowserFailure::Gone);
                               }},
                      GoneCase{"ReadBackMeetsItsEnd",
                               [](test::CFakeBrowser& browser) {
                                   browser.Fail("InnerHtmlById", "Session with given id not found.",
                                                BrowserFailure::Gone);
                               }}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

// Where a page that stopped answering shows it: the adapter then fails every later call at
// once, so the pop would only count instant failures.
struct SilentCase {
    const char* m_szName;
    std::function<void(test::CFakeBrowser&)> m_silence;
    const char* m_szOperation;  // the failure made to succeed again for the next pop
    bool m_bAtTheTick;
};

const SilentCase kSilentCases[] = {
    {"AddressRead",
     [](test::CFakeBrowser& browser) {
         browser.Fail("Evaluate", kSilent, BrowserFailure::PageSilent);
     },
     "Evaluate", false},
    {"Write",
     [](test::CFakeBrowser& browser) {
         browser.AnswerScript(InsertTextScript("102", "a&b"),
                              CBrowserResult<CScriptValue>::PageSilent(kSilent));
     },
     nullptr, false},
    {"ReadBack",
     [](test::CFakeBrowser& browser) {
         browser.Fail("InnerHtmlById", kSilent, BrowserFailure::PageSilent);
     },
     "InnerHtmlById", false},
    {"Tick",
     [](test::CFakeBrowser& browser) {
         browser.SetElementHtml("arid102", "a&b");
         browser.Fail("CountElementsByName", kSilent, BrowserFailure::PageSilent);
     },
     "CountElementsByName", true},
};

class WebPopSilentPageTest : public WebPopEndingTest,
                             public ::testing::WithParamInterface<SilentCase> {};

TEST_P(WebPopSilentPageTest, DropsThePopAtTheFirstSilenceAndTheNextPopAsksAgain) {
    const SilentCase& silent = GetParam();
    RingNeverReadBack();
    silent.m_silence(m_browser);

    EXPECT_EQ(RunTimersOut(), silent.m_bAtTheTick ? 2 : 1) << "no attempt follows the silence";

    EXPECT_LE(Writes(), 1u);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_FALSE(TickTimerRunning());
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    EXPECT_EQ(LogCount("CMainDlg::PostThinData, the page does not answer: the pop is dropped"), 1u);
    for (const std::string& line : LogLines()) {
        EXPECT_EQ(line.find("resetting retry timer"), std::string::npos) << line;
    }
    // The browser is kept; the next pop navigates it again and is posted.
    EXPECT_TRUE(m_pop->HoldsBrowser());
    if (silent.m_szOperation != nullptr) {
        m_browser.Fail(silent.m_szOperation, "");
    }
    m_browser.AnswerScript(InsertTextScript("102", "a&b"),
                           CBrowserResult<CScriptValue>::Success({}));
    Ring(Call());
    LoadForm();
    EXPECT_EQ(m_browser.CallsOf("Navigate").size(), 2u);
    EXPECT_EQ(m_browser.CallsOf("Launch").size(), 1u);
    EXPECT_TRUE(PostTimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Silent, WebPopSilentPageTest, ::testing::ValuesIn(kSilentCases),
                         [](const auto& testParam) {
                             return std::string(testParam.param.m_szName);
                         });

}  // namespace
}  // namespace kova
