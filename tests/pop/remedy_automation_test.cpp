// The desktop-client operations against the stand-in: attaching and the login loop, finding
// form windows and records, writing fields and the foreground.
#include "pop/remedy_automation.h"

#include <gtest/gtest.h>

#include "pop/com_error_text.h"
#include "pop/login_name.h"
#include "remedy_pop_fixture.h"

namespace kova::test {
namespace {

class AutomationTest : public RemedyPopTest {
  protected:
    explicit AutomationTest(RemedyStandinStart start = RemedyStandinStart::RunningLoggedIn)
        : RemedyPopTest(start) {
        Configure("");
    }
    CRemedyAutomation& Automation() {
        if (!m_automation) {
            m_automation = std::make_unique<CRemedyAutomation>(
                m_standin->Ports(), m_notices, m_loop, m_dialogs, m_configuration, m_lineState);
        }
        return *m_automation;
    }
    std::unique_ptr<IRemedyForm> ActiveForm(IRemedyApplication& application) {
        std::unique_ptr<IRemedyForm> form;
        EXPECT_EQ(application.GetActiveForm(form), kComOk);
        return form;
    }

    std::unique_ptr<CRemedyAutomation> m_automation;
};

// One start state with the result of attaching and the complete, ordered list of notice texts; an
// empty list means that nothing may be shown.
struct AttachCase {
    RemedyStandinStart start;
    ComResult result;
    std::vector<std::string> notices;
};

class AttachTest : public AutomationTest, public ::testing::WithParamInterface<AttachCase> {
  protected:
    AttachTest() : AutomationTest(GetParam().start) {}
};

TEST_P(AttachTest, StartStatesGiveTheirResultsAndNotices) {
    CRemedySession session;
    EXPECT_EQ(Automation().AttachRemedyUser(session), GetParam().result);
    EXPECT_EQ(session.m_spApplication != nullptr, GetParam().result == kComOk);
    EXPECT_EQ(session.m_nLoginHandle, 0);
    std::vector<std::string> texts;
    for (const auto& notice : m_notices.Notices()) {
        EXPECT_EQ(notice.m_strCaption, "Kova");
        EXPECT_TRUE(notice.m_bTimed);
        texts.push_back(notice.m_strText);
    }
    EXPECT_EQ(texts, GetParam().notices);
}

INSTANTIATE_TEST_SUITE_P(
    States, AttachTest,
    ::testing::Values(AttachCase{RemedyStandinStart::RunningLoggedIn, kComOk, {}},
                      AttachCase{RemedyStandinStart::RunningLoggedOut, kComOk, {}},
                      AttachCase{RemedyStandinStart::RunningWithoutInterface, kComNoInterface, {}},
                      AttachCase{
                          RemedyStandinStart::NotInstalled,
                          kComFail,
                          {"Remedy User Tool does not seem to be installed.  Aborting operation"}},
                      // The fake dialog answers Cancel when nothing was scripted.
                      AttachCase{RemedyStandinStart::NotRunning,
                                 kComFail,
                                 {"You must login to capture telephony information"}}));

class LoginLoopTest : public AutomationTest {
  protected:
    LoginLoopTest() : AutomationTest(RemedyStandinStart::NotRunning) {}
};

TEST_F(LoginLoopTest, RefusedLoginsAskAgainUntilOneSucceeds) {
    m_standin->SetLoginRefusals(2);
    for (int i = 0; i < 3; ++i) {
        m_dialogs.ScriptUserLogin(CUserLogin{"agent", "Pw-never-logged-42"});
    }
    CRemedySession session;
    EXPECT_EQ(Automation().AttachRemedyUser(session), kComOk);
    EXPECT_NE(session.m_nLoginHandle, 0);
    EXPECT_EQ(m_standin->LoggedInUser(), "agent");
    // Each time with the account's login name in "&User Name:".
    EXPECT_EQ(m_dialogs.UserLoginPresets(), std::vector<std::string>(3, LoginUserName()));
    EXPECT_NE(LoginUserName(), "");
    const auto notices = m_notices.Notices();
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.m_strCaption, "Login Error");
        EXPECT_EQ(notice.m_strText, "Error logging into Remedy, please try again");
    }
    EXPECT_TRUE(Logged(ComErrorText(kStandinLoginRefused)));
    EXPECT_FALSE(Logged("Pw-never-logged-42"));
    EXPECT_EQ(m_standin->DescribeReport().find("Pw-never-logged-42"), std::string::npos);
}

TEST_F(LoginLoopTest, CancelAfterARefusalEndsWithTheMustLoginNotice) {
    m_standin->SetLoginRefusals(1);
    m_dialogs.ScriptUserLogin(CUserLogin{"agent", "pw"});
    m_dialogs.ScriptUserLogin(std::nullopt);
    CRemedySession session;
    EXPECT_EQ(Automation().AttachRemedyUser(session), kComFail);
    ASSERT_EQ(m_notices.Notices().size(), 2u);
    EXPECT_EQ(m_notices.Notices()[1].m_strText, "You must login to capture telephony information");
    EXPECT_TRUE(Logged("User dismissed login dialog"));
    EXPECT_FALSE(m_standin->IsLoggedIn());
}

TEST_F(LoginLoopTest, ApplicationThatCannotBeCreatedFails) {
    m_standin->SetFailure(StandinOperation::CreateApplication, kComFail);
    m_dialogs.ScriptUserLogin(CUserLogin{"agent", "pw"});
    CRemedySession session;
    EXPECT_EQ(Automation().AttachRemedyUser(session), kComFail);
    EXPECT_TRUE(Logged("Unknown error 0x80004005"));
    EXPECT_TRUE(m_notices.Notices().empty());
}

TEST_F(AutomationTest, FormWindowTitlesMatchCaseSensitivelyAndTheLaterWins) {
    OpenByHand("case log");
    // The window differing only in case is the only one open at this point, so a search that
    // ignored case would return it.
    EXPECT_EQ(Automation().FindFormWindow("Case Log"), kNoRemedyWindow);
    const RemedyWindow first = OpenByHand("Case Log");
    const RemedyWindow second = OpenByHand("Case Log");
    ASSERT_NE(first, second);
    EXPECT_EQ(Automation().FindFormWindow("Case Log"), second);
    EXPECT_EQ(Automation().FormWindow(), second);
    EXPECT_EQ(Automation().FindFormWindow("Nothing"), kNoRemedyWindow);
    // A search without a match also clears the remembered window, so FormWindow() never keeps the
    // handle of the earlier hit here.
    EXPECT_EQ(Automation().FormWindow(), kNoRemedyWindow);
}

TEST_F(AutomationTest, FindAndActivateFormActivatesTheConfiguredForm) {
    const RemedyWindow caseLog = OpenByHand("Case Log");
    OpenByHand("Contact");
    CRemedySession session;
    ASSERT_EQ(Automation().AttachRemedyUser(session), kComOk);
    std::unique_ptr<IRemedyForm> form;
    EXPECT_FALSE(Automation().ActiveFormIsConfigured(*session.m_spApplication, form));
    ASSERT_NE(form, nullptr);  // the other form is handed over
    EXPECT_TRUE(Automation().FindAndActivateForm(*session.m_spApplication, form));
    EXPECT_EQ(m_standin->ActiveWindow(), caseLog);
    EXPECT_TRUE(Automation().ActiveFormIsConfigured(*session.m_spApplication, form));
}

TEST_F(AutomationTest, FindOpenRecordGivesUpAfterTwentyAttempts) {
    OpenByHand("Case Log");
    CRemedySession session;
    ASSERT_EQ(Automation().AttachRemedyUser(session), kComOk);
    std::unique_ptr<IRemedyForm> form;
    EXPECT_FALSE(Automation().FindOpenRecord(*session.m_spApplication, "000000000000042", form));
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Count("activate"), 20);
}

TEST_F(AutomationTest, FindOpenRecordFindsTheWindowShowingTheEntry) {
    const std::string id = m_standin->SeedEntry("Case Log", {{"f_caller", "555"}});
    CRemedySession session;
    ASSERT_EQ(Automation().AttachRemedyUser(session), kComOk);
    std::unique_ptr<IRemedyForm> loaded;
    ASSERT_TRUE(Automation().LoadFormByEntryId(session, id, loaded));
    const RemedyWindow record = m_standin->ActiveWindow();
    OpenByHand("Contact");
    std::unique_ptr<IRemedyForm> form;
    EXPECT_TRUE(Automation().FindOpenRecord(*session.m_spApplication, id, form));
    EXPECT_EQ(m_standin->ActiveWindow(), record);
}

TEST_F(AutomationTest, WriteFieldReplacesAppendsAndSkips) {
    CRemedySession session;
    ASSERT_EQ(Automation().AttachRemedyUser(session), kComOk);
    std::unique_ptr<IRemedyForm> form;
    ASSERT_TRUE(Automation().OpenNewForm(session, form));
    const RemedyWindow window = m_standin->ActiveWindow();
    CRemedyAutomation& automation = Automation();

    automation.WriteField(form.get(), "f_a", "b", true);  // empty field: the value alone
    EXPECT_EQ(Field(window, "f_a"), "b");
    automation.WriteField(form.get(), "f_b", "a", false);
    automation.WriteField(form.get(), "f_b", "b", true);
    EXPECT_EQ(Field(window, "f_b"), "a;b");
    automation.WriteField(form.get(), "f_b", "c", false);
    EXPECT_EQ(Field(window, "f_b"), "c");

    const int writes = Count("write");
    automation.WriteField(form.get(), "f_b", "", false);
    automation.WriteField(form.get(), "", "x", false);
    automation.WriteField(nullptr, "f_b", "x", false);
    EXPECT_EQ(Count("write"), writes);

    m_standin->RefuseField("f_refused");
    automation.WriteField(form.get(), "f_refused", "x", false);
    EXPECT_TRUE(Logged("RemedyForm->GetField(f_refused) error: 0x80004005"));
    m_standin->SetFailure(StandinOperation::PutValue, kComFail, 1);
    automation.SetStatusField(*form, -3);
    EXPECT_TRUE(Logged("RemedyForm->put_Value(Status) error: 0x80004005"));
    automation.SetStatusField(*form, -3);
    EXPECT_EQ(Field(window, "Status"), "-3");
}

TEST_F(AutomationTest, OpenAndLoadLogTheirFailures) {
    CRemedySession session;
    ASSERT_EQ(Automation().AttachRemedyUser(session), kComOk);
    std::unique_ptr<IRemedyForm> form;
    m_standin->SetFailure(StandinOperation::OpenForm, kComFail, 1);
    EXPECT_FALSE(Automation().OpenNewForm(session, form));
    EXPECT_TRUE(Logged("Failed to load a Remedy form.  Aborting load"));
    m_standin->SetFailure(StandinOperation::LoadForm, kComFail, 1);
    EXPECT_FALSE(Automation().LoadFormByEntryId(session, "000000000000001", form));
    EXPECT_TRUE(Logged("RemedyApp->LoadForm error: 0x80004005"));
    const int loads = Count("load");
    EXPECT_FALSE(Automation().LoadFormByEntryId(session, "", form));  // nothing asked
    EXPECT_EQ(Count("load"), loads);
}

// Each check of the report's last entry relies on the show being the final thing recorded by
// BringToForeground. A minimised frame is shown with 9, any other with 5.
TEST_F(AutomationTest, BringToForegroundRestoresAMinimisedFrameAndSkipsTheForeground) {
    const RemedyWindow frame = m_standin->FindFrameWindow();
    m_standin->SetForegroundElsewhere();
    m_standin->SetFrameMinimised(true);
    Automation().BringToForeground(frame);
    EXPECT_EQ(m_standin->GetForegroundWindow(), frame);
    EXPECT_EQ(Count("show"), 1);
    EXPECT_EQ(m_standin->Report().back().m_strValue, "9");

    Automation().BringToForeground(frame);  // already in front: nothing
    EXPECT_EQ(Count("show"), 1);

    // The minimised state is not reset by the test, so the 5 expected below also shows that the
    // first call really restored the frame.
    m_standin->SetForegroundElsewhere();
    Automation().BringToForeground(frame);
    EXPECT_EQ(m_standin->Report().back().m_strValue, "5");
}

}  // namespace
}  // namespace kova::test
