// The user name the A R System login dialog opens with: the account's login name from the
// password database, with the environment only when the database has no entry.
#include "pop/login_name.h"

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_environment.h"

namespace kova::test {
namespace {

TEST(LoginNameTest, TheAccountsLoginNameNotWhatTheEnvironmentSays) {
    TempEnvironment env;
    env.Set("USER", "someone-else");
    env.Set("LOGNAME", "someone-else");
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr) << "the test needs an account in the password database";
    EXPECT_EQ(LoginUserName(), std::string(account->pw_name).substr(0, kLoginNameLength));
}

TEST(LoginNameTest, ChoiceAndLength) {
    const std::string longName(150, 'a');
    const struct {
        const char* account;
        const char* logname;
        const char* user;
        std::string name;
    } cases[] = {
        {"agent", "other", "third", "agent"},
        {nullptr, "other", "third", "other"},
        {nullptr, nullptr, "third", "third"},
        {nullptr, "", "third", "third"},
        {"", "other", "third", "other"},
        {nullptr, nullptr, nullptr, ""},
        {longName.c_str(), nullptr, nullptr, std::string(99, 'a')},
        {nullptr, longName.c_str(), nullptr, std::string(99, 'a')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseLoginName(c.account, c.logname, c.user), c.name)
            << (c.account ? c.account : "-") << " " << (c.logname ? c.logname : "-");
    }
}

}  // namespace
}  // namespace kova::test
