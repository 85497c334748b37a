// The web pop's course over the fake browser: the login at the first pop, the form opened,
// which completed loads start the posting, the timers and stages with their log lines, the
// retries, the tick, and the browser's end.
#include <gtest/gtest.h>

#include "pop/login_name.h"
#include "pop/web_pop_fixture.h"

namespace kova {
namespace {

using test::kFormUrl;

// The login inside the address is form-encoded. The fixture's password "pa+s s%" becomes
// pa%2Bs+s%25: the plus turns into %2B, the blank into a plus and the percent sign into %25. The
// form's name follows the same rule here ("Case+Log"), while kFormUrl, the page that loads
// afterwards, writes its blank as %20.
constexpr const char* kOpenUrl =
    "http://web.example:8080/arsys/servlet/ViewFormServlet?form=HPD%3ACase+Log&server=ars1&"
    "mode=Submit&username=agent&pwd=pa%2Bs+s%25";

class WebPopStagesTest : public test::WebPopTest {};

// Follows one pop from the ring to the end. The ring launches the browser and navigates, the
// completed loads start the posting timer, and its tick writes the fields and reads them back. No
// check box group is configured, so the course ends there without a tick.
TEST_F(WebPopStagesTest, ARingOpensTheFormLoggedInAndWritesEveryEnabledValue) {
    Configure(
        "alertthisdn=1,alertcallerid=1,alertcalledid=1,alertuserdata=1,alertdigits=1,"
        "alertagentid=1,alertcallid=1,alerttimestamp=1,");
    // The elements need their texts before the posting timer fires. Each insertion is read back,
    // and one that doesn't match counts as failed and would leave the timer running for a retry.
    FieldsAccept();
    Ring();

    // The login opens with the login name of the account, as the desktop client's does.
    EXPECT_EQ(m_dialogs.UserLoginPresets(), (std::vector<std::string>{LoginUserName()}));
    EXPECT_EQ(m_browser.CallsOf("Launch"),
              (std::vector<std::string>{"chromium /profile headless"}));
    EXPECT_EQ(m_browser.CallsOf("Navigate"), (std::vector<std::string>{kOpenUrl}));
    EXPECT_EQ(m_browser.CallsOf("BringToFront").size(), 1u);
    EXPECT_EQ(m_pop->Stage(), StageEventStart);
    EXPECT_TRUE(LogHas("CMainDlg::SetThinClientStaging ThinEventstage set to StageEventStart"));

    // Three loads, three outcomes: the login page is passed over, the form's first load is
    // ignored, and its second one starts the 500 ms timer. Nothing is written until that timer
    // fires.
    LoadForm();
    EXPECT_TRUE(LogHas("CMainDlg::OnDocumentComplete, ignore initial login of user"));
    EXPECT_TRUE(LogHas("CMainDlg::OnDocumentComplete - ignoring first page download event"));
    EXPECT_TRUE(LogHas("CMainDlg::OnDocumentComplete ThinEventstage set to StageEventWaitToPost"));
    EXPECT_EQ(m_pop->Stage(), StageEventWaitToPost);
    EXPECT_EQ(m_loop.TimerPeriod(m_pop.get(), CWebPop::kPostTimerId), 500u);
    EXPECT_TRUE(Scripts().empty());

    ASSERT_TRUE(FirePost());
    // The table's order; the time stamp into the alerting field.
    EXPECT_EQ(Scripts(), (std::vector<std::string>{
                             "F(101).S(new CharType('4001'));",
                             "F(102).S(new CharType('5551234'));",
                             "F(103).S(new CharType('4001'));",
                             "F(104).S(new CharType('ud'));",
                             "F(105).S(new CharType('99'));",
                             "F(106).S(new CharType('agent7'));",
                             "F(107).S(new CharType('17'));",
                             "F(108).S(new CharType('18/12/2026 10:00:00'));",
                         }));
    // One line for each of the eight scripts. Field 109, the answering time stamp, is not among
    // them because this call is alerting.
    EXPECT_EQ(LogCount("entered text is same as text we posted"), 8u);
    EXPECT_TRUE(LogHas("CMainDlg::OnTimer ThinEventstage set to StageEventNotStarted"));
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_FALSE(TickTimerRunning());
}

// Only the answer keys count for a connected call. The caller id stays out although alertcallerid
// is 1, because answercallerid is 0. The user data comes before the time stamp although the
// configuration names them the other way round, so the order is the pop's own.
TEST_F(WebPopStagesTest, TheAnsweredStateWritesItsOwnKeysAndTimeStampField) {
    Configure("alertcallerid=1,answercallerid=0,answertimestamp=1,answeruserdata=1,");
    FieldsAccept(Call(PopConnected));
    Ring(Call(PopConnected));
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_EQ(Scripts(),
              (std::vector<std::string>{"F(104).S(new CharType('ud'));",
                                        "F(109).S(new CharType('18/12/2026 10:00:00'));"}));
}

// Which completed loads count, each case on a fresh pop that has seen the login page.
struct LoadCase {
    // Becomes part of the test's name, so it may hold only characters that googletest accepts
    // there: letters and digits.
    const char* m_szName;
    // Address of each completed load, in order, and whether it was the top page (true) or a frame
    // in it (false).
    std::vector<std::pair<std::string, bool>> m_loads;
    bool m_bStartsPosting;
    const char* m_szLogged;
};

class WebPopLoadTest : public test::WebPopTest, public ::testing::WithParamInterface<LoadCase> {};

// Ring() comes first so that the pop has a browser to listen to and an event whose form it waits
// for. The posting timer is then checked once, after the last load, so a case tells whether its
// whole sequence starts the posting.
TEST_P(WebPopLoadTest, OnlyTheSecondTopLoadOfOurFormStartsPosting) {
    Configure("alertcallerid=1,");
    Ring();
    for (const auto& [url, top] : GetParam().m_loads) {
        m_browser.FireLoadFinished(url, top);
    }
    EXPECT_EQ(PostTimerRunning(), GetParam().m_bStartsPosting);
    EXPECT_TRUE(LogHas(GetParam().m_szLogged)) << GetParam().m_szName;
}

// Holds both the server's name and the form's name, but in the path, so a plain text search over
// the address would wrongly accept it.
const std::string kOtherHost = "http://elsewhere.example/x/web.example:8080/HPD%3ACase%20Log/";
// The right host with another form: the host alone is not enough.
const std::string kOtherForm = "http://web.example:8080/arsys/forms/ars1/Other/";
// Names the right host and, in its query, the form too, yet it must never count as the form's
// page, however often it loads.
const std::string kLogin = std::string(kOpenUrl);

// The cases differ in one condition at a time. In FramesIgnored the form's address completes three
// times, but two of those are frames, so the top load is still the first and is ignored. If frames
// counted, it would be the third and the posting would start. The lambda at the end names each
// test after its case.
INSTANTIATE_TEST_SUITE_P(
    Loads, WebPopLoadTest,
    ::testing::Values(LoadCase{"FirstIgnored",
                               {{kFormUrl, true}},
                               false,
                               "CMainDlg::OnDocumentComplete - ignoring first page download event"},
                      LoadCase{"Second",
                               {{kFormUrl, true}, {kFormUrl, true}},
                               true,
                               "CMainDlg::OnDocumentComplete - this is our Remedy form"},
                      LoadCase{"LoginNeverTheForm",
                               {{kLogin, true}, {kLogin, true}, {kLogin, true}},
                               false,
                               "CMainDlg::OnDocumentComplete, ignore initial login of user"},
                      LoadCase{"FramesIgnored",
                               {{kFormUrl, false}, {kFormUrl, false}, {kFormUrl, true}},
                               false,
                               "CMainDlg::OnDocumentComplete - ignoring first page download event"},
                      LoadCase{"OtherForm",
                               {{kOtherForm, true}, {kOtherForm, true}},
                               false,
                               "CMainDlg::OnDocumentComplete - this is NOT our Remedy form"},
                      // The server's name elsewhere in the address is not the page's host.
                      LoadCase{"OtherHost",
                               {{kOtherHost, true}, {kOtherHost, true}},
                               false,
                               "CMainDlg::OnDocumentComplete - this is NOT our Remedy form"},
                      // Host names are not case-sensitive.
                      LoadCase{
                          "HostCase",
                          {{"http://WEB.example:8080/arsys/forms/ars1/HPD%3ACase%20Log/", true},
                           {"http://WEB.example:8080/arsys/forms/ars1/HPD%3ACase%20Log/", true}},
                          true,
                          "CMainDlg::OnDocumentComplete - this is our Remedy form"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

// Two loads of the form in one event would start the posting, as the case "Second" shows. Here the
// reset falls between them, so each is the first of its own event and the "ignoring" line appears
// twice.
TEST_F(WebPopStagesTest, EveryEventStartsTheFirstPageRuleAgain) {
    Configure("alertcallerid=1,");
    Ring();
    m_browser.FireLoadFinished(kFormUrl, true);
    m_pop->ResetForNextEvent();
    m_browser.FireLoadFinished(kFormUrl, true);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_EQ(LogCount("CMainDlg::OnDocumentComplete - ignoring first page download event"), 2u);
}

// Both the alerting and the answering flags are set, so what stops the writing is the state and
// not a missing flag. The form is still navigated to. PostThinData() is also called directly,
// since no timer runs that would reach it.
TEST_F(WebPopStagesTest, TheClearedStateShowsTheFormAndWritesNothing) {
    Configure("tickcheckbox=Ack,alertcallerid=1,answercallerid=1,alertickcheckbox=1,");
    Ring(Call(PopCleared));
    LoadForm();
    EXPECT_EQ(m_browser.CallsOf("Navigate").size(), 1u);
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_FALSE(m_pop->PostThinData());
    EXPECT_TRUE(Scripts().empty());
}

// The timer still starts after the form's second load. A posting with no enabled field counts as
// done and not as failed, so the retry count stays at 0.
TEST_F(WebPopStagesTest, NothingEnabledPostsNothingAndStartsNoRetry) {
    Configure("");
    Ring();
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_TRUE(Scripts().empty());
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_EQ(m_pop->RetryCount(), 0);
}

// Each failed posting raises the count by one. Failures 1 to 24 put the stage back to waiting and
// start the timer again; the 25th raises the count to 25 and starts nothing, so FirePost() returns
// false and the loop ends. That makes 25 postings, the first one and 24 retries, but only 24 lines
// about the stage.
TEST_F(WebPopStagesTest, AFieldThatNeverReadsBackRetriesTwentyFourTimesThenStops) {
    Configure("alertcallerid=1,");
    // "&" is shown as an entity: the read-back differs every time.
    m_browser.SetElementHtml("arid102", "a&amp;b");
    CPopCall call = Call();
    call.m_strCallerId = "a&b";
    Ring(call);
    LoadForm();
    int fired = 0;
    while (FirePost()) {
        ++fired;
        // Keeps the test from looping forever should the retries lose their limit.
        ASSERT_LT(fired, 100);
    }
    EXPECT_EQ(fired, 25);
    EXPECT_EQ(m_pop->RetryCount(), 25);
    EXPECT_EQ(LogCount("entered text is not same as text we posted"), 25u);
    EXPECT_EQ(LogCount("CMainDlg::PostThinData m_ThinEventstage set to StageEventWaitToPost"), 24u);
    EXPECT_TRUE(LogHas("CMainDlg::PostThinData, resetting retry timer, retry count: 24"));
    EXPECT_TRUE(LogHas("CMainDlg::PostThinData, resetting retry timer, retry count: 25"));
}

TEST_F(WebPopStagesTest, APostingThatSucceedsOnARetryStopsRetrying) {
    Configure("alertcallerid=1,");
    Ring();
    LoadForm();
    m_browser.AnswerScript(
        "F(102)", CBrowserResult<CScriptValue>::Failure("ReferenceError: F is not defined"));
    ASSERT_TRUE(FirePost());
    EXPECT_TRUE(
        LogHas("CMainDlg::JavascriptInsertText. ReferenceError: F is not defined fieldid: "
               "102 text: 5551234"));
    EXPECT_TRUE(PostTimerRunning());
    m_browser.AnswerScript("F(102)", CBrowserResult<CScriptValue>::Success({}));
    FieldsAccept();
    ASSERT_TRUE(FirePost());
    EXPECT_FALSE(PostTimerRunning());
    EXPECT_EQ(m_pop->RetryCount(), 1);
}

// The read-back's failures, each a failed insertion.
struct ReadBackCase {
    const char* m_szName;
    std::optional<std::string> m_html;  // nullopt: no such element
    const char* m_szLogged;
};

class WebPopReadBackTest : public test::WebPopTest,
                           public ::testing::WithParamInterface<ReadBackCase> {};

// Calls the insertion directly, without the loads and the timer. The ring is needed all the same,
// because without a browser the insertion fails before it reaches the read-back. The script itself
// runs without an error here, so the result depends on the read-back alone.
TEST_P(WebPopReadBackTest, IsAFailedInsertion) {
    Configure("alertcallerid=1,");
    if (GetParam().m_html) {
        m_browser.SetElementHtml("arid102", *GetParam().m_html);
    }
    Ring();
    EXPECT_FALSE(m_pop->JavascriptInsertText("102", "5551234"));
    EXPECT_TRUE(LogHas(GetParam().m_szLogged));
}

// A missing element and an element without text are told apart in the log. The last two cases show
// that the comparison is exact: one different digit or one trailing blank is enough to fail.
INSTANTIATE_TEST_SUITE_P(
    ReadBack, WebPopReadBackTest,
    ::testing::Values(
        ReadBackCase{"NoElement", std::nullopt,
                     "CMainDlg::CheckPosted null Remedy thin client form field"},
        ReadBackCase{"Empty", "",
                     "CMainDlg::CheckPosted null no text retrieved - must have failed"},
        ReadBackCase{"Other", "5551235", "entered text is not same as text we posted"},
        ReadBackCase{"Case", "5551234 ", "entered text is not same as text we posted"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

// No ring comes first, so the pop holds no browser yet. The three steps must return false and log
// a line each, and none of them may launch a browser by itself: the fake records no call at all.
TEST_F(WebPopStagesTest, WithoutABrowserEveryStepLogsAndFails) {
    EXPECT_FALSE(m_pop->JavascriptInsertText("102", "x"));
    EXPECT_FALSE(m_pop->CheckPosted("102", "x"));
    EXPECT_FALSE(m_pop->TickCheckbox("Ack"));
    EXPECT_TRUE(LogHas("CMainDlg::JavascriptInsertText. null m_spBrowser in JavascriptInsertText"));
    EXPECT_TRUE(LogHas("CMainDlg::CheckPosted. null m_spBrowser"));
    EXPECT_TRUE(LogHas("CMainDlg::TickCheckbox. m_spBrowser object null in TickCheckbox"));
    EXPECT_TRUE(m_browser.Calls().empty());
}

TEST_F(WebPopStagesTest, TheTickFocusesEveryBoxOfTheGroupAndPressesSpace) {
    // The group before the flags, whose keys hold its key's text.
    Configure("tickcheckbox=Ack,alertcallerid=1,alertickcheckbox=1,");
    FieldsAccept();
    m_browser.SetElementCount("RCGroupAck", 2);
    Ring();
    LoadForm();
    ASSERT_TRUE(FirePost());
    EXPECT_TRUE(LogHas("CMainDlg::OnTimer ThinEventstage set to StageEventWaitToTick"));
    EXPECT_EQ(m_pop->Stage(), StageEventWaitToTick);
    // Ticking is a step of its own, 400 ms after a successful posting. The posting only starts
    // this timer; no key is pressed until it fires.
    EXPECT_EQ(m_loop.TimerPeriod(m_pop.get(), CWebPop::kTickTimerId), 400u);
    EXPECT_TRUE(m_browser.CallsOf("PressSpaceOn").empty());

    ASSERT_TRUE(FireTick());
    EXPECT_EQ(m_browser.CallsOf("PressSpaceOn"),
              (std::vector<std::string>{"RCGroupAck 0", "RCGroupAck 1"}));
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    EXPECT_FALSE(TickTimerRunning());
}

// The first flags tick only in the answered state while the call is alerting; the second tick in
// the right state but name no group. The fields read back correctly in both rounds, so the posting
// succeeds and the missing tick can't be blamed on a failed one.
TEST_F(WebPopStagesTest, NoTickInAStateWithoutItsFlagOrWithoutAGroup) {
    for (const std::string flags :
         {"tickcheckbox=Ack,answertickcheckbox=1,", "tickcheckbox=,alertickcheckbox=1,"}) {
        Configure("alertcallerid=1," + flags);
        FieldsAccept();
        Ring();
        LoadForm();
        ASSERT_TRUE(FirePost()) << flags;
        EXPECT_FALSE(TickTimerRunning()) << flags;
    }
}

// When the browser is gone, the pop must drop both its hold and its listener, or the next ring
// would go on using a window that no longer exists. The fake numbers its launches, so "launched-2"
// proves a new one.
TEST_F(WebPopStagesTest, TheBrowserClosedByHandIsLetGoAndTheNextPopOpensANewOne) {
    Configure("alertcallerid=1,");
    Ring();
    m_browser.FireGone();
    EXPECT_TRUE(LogHas("User has quit Internet Explorer"));
    EXPECT_FALSE(m_pop->HoldsBrowser());
    EXPECT_EQ(m_browser.Listener(), nullptr);
    Ring();
    EXPECT_EQ(m_browser.CallsOf("Launch").size(), 2u);
    EXPECT_EQ(m_browser.ControlledTab(), "launched-2");
    EXPECT_EQ(m_browser.CallsOf("Navigate").size(), 2u);
}

// A failed launch ends only this pop, before any navigation. Nothing of the failure is kept, so
// the next ring launches again and opens the form.
TEST_F(WebPopStagesTest, AMissingBrowserIsLoggedAndTheNextPopTriesAgain) {
    Configure("alertcallerid=1,");
    m_browser.Fail("Launch", "no browser program \"chromium\" on the PATH");
    Ring();
    EXPECT_TRUE(LogHas("CMainDlg.PostToRemedyThin. no browser program \"chromium\" on the PATH"));
    EXPECT_TRUE(m_browser.CallsOf("Navigate").empty());
    m_browser.Fail("Launch", "");
    Ring();
    EXPECT_EQ(m_browser.CallsOf("Navigate").size(), 1u);
}

// The window that failed is released and another is launched in its place, with the pop listening
// to it. The single Navigate is the failed one: the address is not tried again in the new window,
// which waits for the next pop.
TEST_F(WebPopStagesTest, AFailedNavigationLeavesAFreshWindowAndIsNotRepeated) {
    Configure("alertcallerid=1,");
    m_browser.Fail("Navigate", "net::ERR_CONNECTION_REFUSED");
    Ring();
    EXPECT_TRUE(LogHas("CMainDlg.PostToRemedyThin. net::ERR_CONNECTION_REFUSED"));
    EXPECT_EQ(m_browser.CallsOf("Release").size(), 1u);
    EXPECT_EQ(m_browser.ControlledTab(), "launched-2");
    EXPECT_EQ(m_browser.CallsOf("Navigate").size(), 1u);
    EXPECT_NE(m_browser.Listener(), nullptr);
    EXPECT_TRUE(m_pop->HoldsBrowser());
}

// The first ring launches a browser, and the tabs are set only then, so the second ring has
// something to choose from. t1 names the server but is a file address, t2 is another host, and t3
// and t4 both match; the earlier one wins.
TEST_F(WebPopStagesTest, LatchOnAdoptsTheFirstTabOfTheWebServer) {
    Configure("alertcallerid=1,latchon=1,");
    Ring();
    m_browser.SetTabs({{"t1", "file:///web.example:8080/"},
                       {"t2", "http://other.example/"},
                       {"t3", "http://web.example:8080/arsys/forms/ars1/HPD%3ACase%20Log/"},
                       {"t4", "http://web.example:8080/arsys/"}});
    Ring();
    EXPECT_EQ(m_browser.CallsOf("Adopt"), (std::vector<std::string>{"t3"}));
    EXPECT_EQ(m_browser.ControlledTab(), "t3");
    // The adopted tab's loads are heard.
    m_browser.FireLoadFinished(kFormUrl, true);
    m_browser.FireLoadFinished(kFormUrl, true);
    EXPECT_TRUE(PostTimerRunning());
}

// The address "fil" is shorter than any scheme the search could look for, so it also covers an
// address too short to compare. Without a match the pop stays with the tab it already controls.
TEST_F(WebPopStagesTest, LatchOnWithoutAMatchingTabKeepsTheControlledOne) {
    Configure("alertcallerid=1,latchon=1,");
    Ring();
    m_browser.SetTabs({{"t1", "http://other.example/"}, {"t2", "fil"}});
    Ring();
    EXPECT_FALSE(m_pop->LatchOnBrowser());
    EXPECT_TRUE(m_browser.CallsOf("Adopt").empty());
    EXPECT_EQ(m_browser.ControlledTab(), "launched-1");
}

// The login is kept between pops: two rings ask once. ChangeUser() itself asks nothing; the dialog
// comes with the next ring, whose address, the third, carries the new login.
TEST_F(WebPopStagesTest, ChangeUserAsksAgainAtTheNextPop) {
    Configure("alertcallerid=1,");
    Ring();
    Ring();
    EXPECT_EQ(m_dialogs.UserLoginPresets().size(), 1u);
    m_pop->ChangeUser();
    m_dialogs.ScriptUserLogin(CUserLogin{"other", "pw2"});
    Ring();
    EXPECT_EQ(m_dialogs.UserLoginPresets().size(), 2u);
    const std::vector<std::string> navigated = m_browser.CallsOf("Navigate");
    ASSERT_EQ(navigated.size(), 3u);
    EXPECT_NE(navigated[2].find("&username=other&pwd=pw2"), std::string::npos) << navigated[2];
}

// Two cancelled dialogs are scripted because a cancelled login is not kept: the second ring opens
// the form with an empty name and password, and the third asks again. With the first ring's login
// that makes three dialogs.
TEST_F(WebPopStagesTest, ACancelledLoginStillOpensTheFormWithAnEmptyLogin) {
    Configure("alertcallerid=1,");
    Ring();
    m_pop->ChangeUser();
    m_dialogs.ScriptUserLogin(std::nullopt);
    m_dialogs.ScriptUserLogin(std::nullopt);
    Ring();
    const std::vector<std::string> navigated = m_browser.CallsOf("Navigate");
    ASSERT_EQ(navigated.size(), 2u);
    EXPECT_NE(navigated[1].find("&username=&pwd="), std::string::npos) << navigated[1];
    Ring();
    EXPECT_EQ(m_dialogs.UserLoginPresets().size(), 3u);
}

// The ring has left the stage at StageEventStart, so the check below shows a real reset. The pop
// object lives on; only its browser is let go.
TEST_F(WebPopStagesTest, UnregisteringLetsTheBrowserGoAndResetsTheStage) {
    Configure("alertcallerid=1,");
    Ring();
    m_pop->ResetForUnregistered();
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    EXPECT_EQ(m_browser.CallsOf("Release").size(), 1u);
    EXPECT_EQ(m_browser.Listener(), nullptr);
    EXPECT_FALSE(m_browser.Controlling());
}

TEST_F(WebPopStagesTest, ExitLetsTheBrowserGoAndStopsItsTimers) {
    Configure("alertcallerid=1,");
    Ring();
    LoadForm();
    // Taken before the pop is destroyed, since m_pop.get() is null afterwards and
    // PostTimerRunning() would then ask about the wrong owner. It serves only as the timer's key
    // and is never dereferenced.
    const void* owner = m_pop.get();
    ASSERT_TRUE(m_loop.IsTimerRunning(owner, CWebPop::kPostTimerId));
    m_pop.reset();
    EXPECT_EQ(m_browser.CallsOf("Release").size(), 1u);
    EXPECT_EQ(m_browser.Listener(), nullptr);
    EXPECT_FALSE(m_loop.IsTimerRunning(owner, CWebPop::kPostTimerId));
}

// The fixture sets the thin client, so the type is changed here first. For any other client the
// call must leave the stage alone and log nothing about it.
TEST_F(WebPopStagesTest, StagingOnlyForTheWebClient) {
    m_configuration.SetClientType(ClientThick);
    m_pop->SetThinClientStaging();
    EXPECT_EQ(m_pop->Stage(), StageEventNotStarted);
    EXPECT_FALSE(LogHas("CMainDlg::SetThinClientStaging ThinEventstage set to StageEventStart"));
}

}  // namespace
}  // namespace kova
