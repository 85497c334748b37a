// The stand-in's start states, log-in, form windows and their activation, closing, and the
// foreground: what the attach and form-choice steps of a pop rely on.
#include <gtest/gtest.h>

#include "adapters/remedy_standin/remedy_standin.h"
#include "remedy_standin_fixture.h"

namespace kova::test {
namespace {

// One row of the table below: a start state and the answers expected in it. A row whose
// application can't be obtained carries -1 as its login state; that value isn't compared, because
// the state check runs only when CreateApplication gave an object.
struct StartCase {
    RemedyStandinStart m_start;
    bool m_bInstalled;
    ComResult m_running;    // GetRunningApplication
    bool m_bFrame;          // a frame window before anything is started
    ComResult m_create;     // CreateApplication
    std::int32_t m_nState;  // login state once an application was obtained
};

TEST_F(RemedyStandinTest, EachStartStateAnswersTheAttachStepsAsTheDesktopClientWould) {
    const StartCase cases[] = {
        {RemedyStandinStart::NotInstalled, false, kComUnavailable, false, kComClassNotRegistered,
         -1},
        {RemedyStandinStart::NotRunning, true, kComUnavailable, false, kComOk, 0},
        {RemedyStandinStart::RunningWithoutInterface, true, kComNoInterface, true, kComNoInterface,
         -1},
        {RemedyStandinStart::RunningLoggedOut, true, kComOk, true, kComOk, 0},
        {RemedyStandinStart::RunningLoggedIn, true, kComOk, true, kComOk, 1},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(StandinStartName(c.m_start));
        // Name and parser must be inverses for each state, so the trace text above can also be
        // used to choose a start state.
        EXPECT_EQ(ParseStandinStart(StandinStartName(c.m_start)), c.m_start);
        auto standin = CRemedyStandin::Create(c.m_start);
        EXPECT_EQ(standin->IsInstalled(), c.m_bInstalled);
        EXPECT_EQ(standin->FindFrameWindow() != kNoRemedyWindow, c.m_bFrame);

        std::unique_ptr<IRemedyApplication> running;
        EXPECT_EQ(standin->GetRunningApplication(running), c.m_running);
        // The out pointer is filled exactly when the code is kComOk; a failure such as
        // kComNoInterface has to leave it null.
        EXPECT_EQ(running != nullptr, c.m_running == kComOk);

        std::unique_ptr<IRemedyApplication> created;
        EXPECT_EQ(standin->CreateApplication(created), c.m_create);
        ASSERT_EQ(created != nullptr, c.m_create == kComOk);
        if (created) {
            std::int32_t state = -1;
            EXPECT_EQ(created->GetLoginState(state), kComOk);
            EXPECT_EQ(state, c.m_nState);
            // For NotRunning this is the visible effect of the creation, as the same call gave
            // kNoRemedyWindow a few lines earlier.
            EXPECT_NE(standin->FindFrameWindow(), kNoRemedyWindow);
        }
    }
    // A text that names no state gives an empty optional, not some default state.
    EXPECT_EQ(ParseStandinStart("running"), std::nullopt);
}

TEST_F(RemedyStandinTest, FormsOpenOnlyForALoggedInUserAndAKnownLoginHandle) {
    auto standin = CRemedyStandin::Create(RemedyStandinStart::RunningLoggedOut);
    std::unique_ptr<IRemedyApplication> application;
    ASSERT_EQ(standin->GetRunningApplication(application), kComOk);
    std::unique_ptr<IRemedyForm> form;
    // Handle 0 is refused here because nobody is logged in; the form pointer must stay null with
    // the failure.
    EXPECT_EQ(application->OpenForm(0, "arserver", "Case Log", 1, 1, form), kComFail);
    EXPECT_EQ(form, nullptr);

    std::int32_t handle = 0;
    ASSERT_EQ(application->Login("agent", "pw", 1, handle), kComOk);
    // The user is logged in by now, so the handle alone is at fault: handle + 7 is not the value
    // Login returned.
    EXPECT_EQ(application->OpenForm(handle + 7, "arserver", "Case Log", 1, 1, form), kComFail);
    EXPECT_EQ(application->OpenForm(handle, "", "Case Log", 1, 1, form), kComFail);
    // Server, form and mode are those of the first refused call, so the login and its handle are
    // what make the difference.
    EXPECT_EQ(application->OpenForm(handle, "arserver", "Case Log", 1, 1, form), kComOk);
    EXPECT_NE(form, nullptr);
}

TEST_F(RemedyStandinTest, RefusedLoginsComeFirstThenTheStartedClientIsFoundRunning) {
    auto standin = CRemedyStandin::Create(RemedyStandinStart::NotRunning);
    standin->SetLoginRefusals(2);
    // The application is released at the end of each pass, so every attempt goes through
    // CreateApplication again. With two refusals set, passes 1 and 2 are refused and the Login
    // after the loop is the first to succeed.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::unique_ptr<IRemedyApplication> application;
        ASSERT_EQ(standin->CreateApplication(application), kComOk);
        // Starting from -1 shows that a refused Login writes 0 into the handle instead of leaving
        // it untouched.
        std::int32_t handle = -1;
        EXPECT_EQ(application->Login("agent", "s3cret-pw", 1, handle), kStandinLoginRefused);
        EXPECT_EQ(handle, 0);
        EXPECT_FALSE(standin->IsLoggedIn());
    }
    std::unique_ptr<IRemedyApplication> application;
    ASSERT_EQ(standin->CreateApplication(application), kComOk);
    std::int32_t handle = 0;
    ASSERT_EQ(application->Login("agent", "s3cret-pw", 1, handle), kComOk);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(standin->LoggedInUser(), "agent");

    // The next pop attaches to the instance it started, already logged in.
    std::unique_ptr<IRemedyApplication> running;
    ASSERT_EQ(standin->GetRunningApplication(running), kComOk);
    std::int32_t state = 0;
    EXPECT_EQ(running->GetLoginState(state), kComOk);
    EXPECT_EQ(state, 1);

    std::vector<std::string> logins;
    // Events are flattened to what:value and compared as a whole list. Anything else in the
    // report, such as an entry for the three CreateApplication calls, would make the comparison
    // fail.
    for (const CStandinEvent& event : standin->Report()) {
        logins.push_back(event.m_strWhat + ":" + event.m_strValue);
    }
    EXPECT_EQ(logins, (std::vector<std::string>{"login refused:agent", "login refused:agent",
                                                "login:agent"}));
    // Searching for the first part of the password also catches a report that holds it cut short.
    EXPECT_EQ(standin->DescribeReport().find("s3cret"), std::string::npos);
}

// Once a rule is set, both user and password must match in full. The password "righ" is a prefix
// of the right one, so a comparison that stops at the shorter text would let it in.
TEST_F(RemedyStandinTest, LoginRuleRefusesAnotherUserOrPassword) {
    auto standin = CRemedyStandin::Create(RemedyStandinStart::RunningLoggedOut);
    standin->SetLoginRule("agent", "right");
    std::unique_ptr<IRemedyApplication> application;
    ASSERT_EQ(standin->GetRunningApplication(application), kComOk);
    std::int32_t handle = 0;
    EXPECT_EQ(application->Login("agent", "wrong", 1, handle), kStandinLoginRefused);
    EXPECT_EQ(application->Login("agent", "righ", 1, handle), kStandinLoginRefused);
    EXPECT_EQ(application->Login("other", "right", 1, handle), kStandinLoginRefused);
    EXPECT_FALSE(standin->IsLoggedIn());
    EXPECT_EQ(application->Login("agent", "right", 1, handle), kComOk);
    EXPECT_TRUE(standin->IsLoggedIn());
}

TEST_F(RemedyStandinTest, FormWindowsAreTitledByFormAndModeAndTheNewestIsActive) {
    auto application = Attach();
    auto first = Open(*application, "Case Log", 1);
    auto search = Open(*application, "Case Log", 2);
    auto other = Open(*application, "Contacts", 1);
    std::unique_ptr<IRemedyForm> none;
    // Mode 1 opens a New window and mode 2 a Search window; 3 is neither and is refused without
    // leaving a window, as the list of three titles below confirms.
    EXPECT_EQ(application->OpenForm(0, "arserver", "Case Log", 3, 1, none), kComFail);
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Case Log - New", "Case Log - Search", "Contacts - New"}));
    EXPECT_EQ(ActiveTitle(), "Contacts - New");
    std::unique_ptr<IRemedyForm> active;
    ASSERT_EQ(application->GetActiveForm(active), kComOk);
    EXPECT_EQ(Name(*active), "Contacts");

    const RemedyWindow frame = m_standin->FindFrameWindow();
    const RemedyWindow area = m_standin->FindFormArea(frame);
    ASSERT_NE(area, kNoRemedyWindow);
    // The form area is looked up below the frame; handing it the area itself finds nothing.
    EXPECT_EQ(m_standin->FindFormArea(area), kNoRemedyWindow);  // not the frame
    // Windows() lists the windows in the order they were opened, so index 0 is the first Case Log
    // form.
    const RemedyWindow firstWindow = m_standin->Windows()[0].m_hWindow;
    m_standin->ActivateFormWindow(frame, firstWindow);  // not the form area: ignored
    EXPECT_EQ(ActiveTitle(), "Contacts - New");
    // The same window as in the ignored call, now with the form area as its parent, so the parent
    // handle is what decides.
    m_standin->ActivateFormWindow(area, firstWindow);
    EXPECT_EQ(m_standin->GetActiveFormWindow(area), firstWindow);
    ASSERT_EQ(application->GetActiveForm(active), kComOk);
    EXPECT_EQ(Name(*active), "Case Log");

    // Closing the active window makes the one active before it active again.
    m_standin->CloseWindow(firstWindow);
    EXPECT_EQ(ActiveTitle(), "Contacts - New");
    EXPECT_EQ(Name(*other), "Contacts");
    std::string name;
    // The form object outlives its window: calls on it fail with a code, so a holder must check
    // the result after a window may have closed.
    EXPECT_EQ(first->GetName(name), kComFail);  // its window is gone
    search->BringForward();
    EXPECT_EQ(ActiveTitle(), "Case Log - Search");
}

// Having no form is a success with a null pointer, so callers must test the pointer as well as the
// code.
TEST_F(RemedyStandinTest, NoActiveFormWhenNoWindowIsOpen) {
    auto application = Attach();
    std::unique_ptr<IRemedyForm> active;
    EXPECT_EQ(application->GetActiveForm(active), kComOk);
    EXPECT_EQ(active, nullptr);
    EXPECT_EQ(m_standin->GetActiveFormWindow(m_standin->FindFormArea(m_standin->FindFrameWindow())),
              kNoRemedyWindow);
}

TEST_F(RemedyStandinTest, AWindowThatRefusesToCloseStaysThroughCloseAndDestroy) {
    auto application = Attach();
    auto stubborn = Open(*application);
    auto willing = Open(*application);
    const RemedyWindow area = m_standin->FindFormArea(m_standin->FindFrameWindow());
    const RemedyWindow stubbornWindow = m_standin->Windows()[0].m_hWindow;
    const RemedyWindow willingWindow = m_standin->Windows()[1].m_hWindow;
    // The refusal is set by window handle. Both windows have the title "Case Log - New", so a
    // title could not tell them apart.
    m_standin->SetRefusesClose(stubbornWindow, true);

    m_standin->CloseWindow(stubbornWindow);
    m_standin->DestroyFormWindow(area, stubbornWindow);
    m_standin->DestroyFormWindow(area, willingWindow);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Case Log - New"});
    // The title check above would pass with either window left; the handle proves that the
    // stubborn one stayed.
    EXPECT_EQ(m_standin->Windows()[0].m_hWindow, stubbornWindow);
    // One entry comes from CloseWindow and one from DestroyFormWindow. The refused destroy is
    // logged as a refusal, which is why "destroy" below has a single entry for the willing window.
    EXPECT_EQ(Events("close refused").size(), 2u);
    EXPECT_EQ(Events("destroy"), std::vector<std::string>{"destroy \"Case Log - New\""});

    m_standin->SetRefusesClose(stubbornWindow, false);
    m_standin->CloseWindow(stubbornWindow);
    EXPECT_TRUE(Titles().empty());
    EXPECT_EQ(m_standin->ActiveWindow(), kNoRemedyWindow);
}

TEST_F(RemedyStandinTest, AVanishedFormAreaLeavesTheFormWindowsVisibleBelowTheFrame) {
    auto application = Attach();
    auto form = Open(*application);
    // The area's handle is taken before the area is removed, so that the destroy below can be
    // tried with a handle that has gone stale. That call must leave the window in place.
    const RemedyWindow area = m_standin->FindFormArea(m_standin->FindFrameWindow());
    m_standin->RemoveFormArea();
    EXPECT_EQ(m_standin->FindFormArea(m_standin->FindFrameWindow()), kNoRemedyWindow);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Case Log - New"});
    m_standin->DestroyFormWindow(area, m_standin->Windows()[0].m_hWindow);
    EXPECT_EQ(m_standin->Windows().size(), 1u);
}

TEST_F(RemedyStandinTest, VisitStopsWhenTheVisitorSaysSo) {
    auto application = Attach();
    auto first = Open(*application);
    auto second = Open(*application);
    int visited = 0;
    // The visitor returns true to go on. Its first call makes visited 1 and 1 < 2 continues; the
    // second makes it 2 and stops the visit, and a stopped visit returns false.
    EXPECT_FALSE(m_standin->VisitChildWindows(m_standin->FindFrameWindow(),
                                              [&](RemedyWindow) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2);
    EXPECT_TRUE(m_standin->VisitChildWindows(m_standin->FindFrameWindow(),
                                             [](RemedyWindow) { return true; }));
}

TEST_F(RemedyStandinTest, TheFrameComesToTheForegroundAndIsRestored) {
    const RemedyWindow frame = m_standin->FindFrameWindow();
    EXPECT_NE(m_standin->GetForegroundWindow(), frame);
    m_standin->SetFrameMinimised(true);
    EXPECT_TRUE(m_standin->IsMinimised(frame));
    m_standin->SetForegroundWindow(frame);
    m_standin->ShowWindow(frame, IRemedyForeground::ShowRestore);
    EXPECT_EQ(m_standin->GetForegroundWindow(), frame);
    EXPECT_FALSE(m_standin->IsMinimised(frame));
    // Moving the foreground elsewhere is a test control, not a call of the client under test, so
    // it adds no "foreground" event: the list below still has one entry.
    m_standin->SetForegroundElsewhere();
    EXPECT_NE(m_standin->GetForegroundWindow(), frame);
    EXPECT_EQ(Events("foreground"), std::vector<std::string>{"foreground = frame"});
    EXPECT_EQ(Events("show"), std::vector<std::string>{"show = 9"});
}

TEST_F(RemedyStandinTest, InjectedFailuresAnswerTheirCodeForTheGivenCount) {
    auto application = Attach();
    // With a count of 1 the first call fails and the second answers normally again.
    m_standin->SetFailure(StandinOperation::GetLoginState, kComFail, 1);
    std::int32_t state = -1;
    EXPECT_EQ(application->GetLoginState(state), kComFail);
    EXPECT_EQ(application->GetLoginState(state), kComOk);
    EXPECT_EQ(state, 1);

    // Without a count the failure lasts until it is replaced, so both opens below fail; setting
    // kComOk for the operation lifts it.
    m_standin->SetFailure(StandinOperation::OpenForm, kComFail);
    std::unique_ptr<IRemedyForm> form;
    EXPECT_EQ(application->OpenForm(0, "arserver", "Case Log", 1, 1, form), kComFail);
    EXPECT_EQ(application->OpenForm(0, "arserver", "Case Log", 1, 1, form), kComFail);
    EXPECT_EQ(form, nullptr);
    m_standin->SetFailure(StandinOperation::OpenForm, kComOk);
    EXPECT_EQ(application->OpenForm(0, "arserver", "Case Log", 1, 1, form), kComOk);
    // Three opens were tried and one succeeded; the failed ones must not be logged as opened.
    EXPECT_TRUE(Events("open").size() == 1);
}

TEST_F(RemedyStandinTest, EveryObjectHandedOutIsCountedUntilReleased) {
    {
        // The inner block releases field, form and application on leaving, before the second
        // count. While they live the count is exactly 3, one for each, so nothing that Attach or
        // Open obtained on the way may still be held.
        auto application = Attach();
        auto form = Open(*application);
        std::unique_ptr<IRemedyField> field;
        ASSERT_EQ(form->GetField("8", field), kComOk);
        EXPECT_EQ(m_standin->LiveObjects(), 3);
    }
    EXPECT_EQ(m_standin->LiveObjects(), 0);
}

}  // namespace
}  // namespace kova::test
