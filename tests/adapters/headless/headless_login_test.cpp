// The headless "Login - A R System User": Cancel unless the console's "login" command gave it
// an answer, which the next dialog logs in with and uses up. No line shows the password.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "adapters/headless/headless_console.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/headless_softphone.h"
#include "adapters/headless/headless_ui.h"
#include "adapters/headless/tray_with_menu.h"
#include "support/fake_main_loop.h"
#include "support/fake_ui.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

TEST(HeadlessLoginDialogTest, AnAnswerGivenLogsInOnceThenTheDialogCancelsAgain) {
    std::ostringstream err;
    CHeadlessDialogs dialogs(err);
    EXPECT_EQ(dialogs.RunUserLogin("agent"), std::nullopt);
    dialogs.AnswerUserLogin({"first", "old secret"});
    dialogs.AnswerUserLogin({"kim", "s3cret pass"});  // replaces the one not yet used
    const std::optional<CUserLogin> login = dialogs.RunUserLogin("agent");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(login->m_strUser, "kim");
    EXPECT_EQ(login->m_strPassword, "s3cret pass");
    EXPECT_EQ(dialogs.RunUserLogin("agent"), std::nullopt);
    EXPECT_EQ(err.str(),
              "[Login - A R System User] Cancel\n"
              "[Login - A R System User] next: Login first\n"
              "[Login - A R System User] next: Login kim\n"
              "[Login - A R System User] Login kim\n"
              "[Login - A R System User] Cancel\n");
}

class HeadlessLoginCommandTest : public ::testing::Test {
  protected:
    std::string TakeErr() {
        std::string text = m_err.str();
        m_err.str("");
        return text;
    }

    test::TempEnvironment m_env;
    test::FakeMainLoop m_loop;
    test::FakeCommandTarget m_target;
    std::ostringstream m_out;
    std::ostringstream m_err;
    CHeadlessMainWindow m_window{m_out};
    test::TrayWithMenu m_tray;
    CHeadlessSoftphone m_softphone;
    CHeadlessSimulator m_simulator;
    CHeadlessDialogs m_dialogs{m_err};
};

TEST_F(HeadlessLoginCommandTest, TheUserIsTheFirstWordAndThePasswordTheRestNeverShown) {
    CHeadlessConsole console(
        m_loop, m_target, nullptr, m_window, m_tray,
        CHeadlessPhoneWindows{
            m_softphone, m_simulator, false, nullptr, {}, nullptr, nullptr, &m_dialogs},
        -1, m_out, m_err);
    struct Case {
        std::string m_strLine;
        std::optional<CUserLogin> m_login;  // what the next dialog answers
        std::string m_strErr;
    };
    const std::string mistake =
        "login: expected a user name and a password (login <user> <password>)\n";
    const Case cases[] = {
        {"login kim pa+s s%", CUserLogin{"kim", "pa+s s%"},
         "[Login - A R System User] next: Login kim\n"},
        {"  LOGIN  Kim.Lee   two  blanks  ", CUserLogin{"Kim.Lee", "two  blanks"},
         "[Login - A R System User] next: Login Kim.Lee\n"},
        {"login guest", CUserLogin{"guest", ""}, "[Login - A R System User] next: Login guest\n"},
        {"login", std::nullopt, mistake},
        {"login   ", std::nullopt, mistake},
    };
    for (const Case& c : cases) {
        console.Execute(c.m_strLine);
        EXPECT_EQ(TakeErr(), c.m_strErr) << c.m_strLine;
        const std::optional<CUserLogin> login = m_dialogs.RunUserLogin("agent");
        ASSERT_EQ(login.has_value(), c.m_login.has_value()) << c.m_strLine;
        if (login) {
            EXPECT_EQ(login->m_strUser, c.m_login->m_strUser);
            EXPECT_EQ(login->m_strPassword, c.m_login->m_strPassword);
        }
        TakeErr();
    }
    EXPECT_EQ(m_out.str(), "");
    EXPECT_TRUE(m_target.Commands().empty());
}

TEST_F(HeadlessLoginCommandTest, WithoutTheDialogsTheCommandIsRefusedWithoutThePassword) {
    CHeadlessConsole console(m_loop, m_target, nullptr, m_window, m_tray, -1, m_out, m_err);
    console.Execute("login kim s3cret");
    EXPECT_EQ(TakeErr(), "login: there is no login dialog in this front end\n");
    EXPECT_EQ(m_dialogs.RunUserLogin("agent"), std::nullopt);
}

}  // namespace
}  // namespace kova
