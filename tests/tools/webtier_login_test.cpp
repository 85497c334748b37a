// The servlet's query and login check, the configuration file and the command line of the
// stand-in web tier.
#include <gtest/gtest.h>

#include <string>

#include "view_form_request.h"
#include "webtier_config.h"
#include "webtier_options.h"

namespace kova::webtier {
namespace {

// EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
// value. The password of agent7 holds a plus, a space and a percent sign, the characters that
// query escaping changes; Bob has an empty password.
CWebTierConfig TestConfig() {
    CWebTierConfig config;
    std::string error;
    EXPECT_TRUE(ParseWebTierConfig("[users]\nagent7 = p+w x%\nBob = \n", config, error)) << error;
    return config;
}

TEST(WebTierLogin, JudgesTheServletQuery) {
    // The reason is filled only for Refused; a wrong login gets LoginAgain with an empty reason.
    // "p%2Bw+x%25" decodes to "p+w x%" and matches, while "p+w+x%25" decodes to "p w x%" and does
    // not. User names and the mode are compared with their case. A missing pwd counts as an empty
    // one, which is why Bob gets in without it, and an empty form counts as a missing one.
    const struct {
        const char* m_query;
        EViewFormVerdict m_verdict;
        const char* m_reason;
    } cases[] = {
        // As the client builds it, with and without a view.
        {"form=My+Form%2D1%2E0&server=remedy1&mode=Submit&view=Default+Admin+View"
         "&username=agent7&pwd=p%2Bw+x%25",
         EViewFormVerdict::Forward, ""},
        {"form=F&server=S&mode=Search&username=agent7&pwd=p%2Bw+x%25", EViewFormVerdict::Forward,
         ""},
        {"form=F&server=S&mode=Submit&username=Demo&pwd=demo", EViewFormVerdict::Forward, ""},
        {"form=F&server=S&mode=Submit&username=Bob&pwd=", EViewFormVerdict::Forward, ""},
        // A plus not escaped is a space: not the password.
        {"form=F&server=S&mode=Submit&username=agent7&pwd=p+w+x%25", EViewFormVerdict::LoginAgain,
         ""},
        {"form=F&server=S&mode=Submit&username=AGENT7&pwd=p%2Bw+x%25", EViewFormVerdict::LoginAgain,
         ""},
        {"form=F&server=S&mode=Submit&username=Nobody&pwd=", EViewFormVerdict::LoginAgain, ""},
        {"form=F&server=S&mode=Submit&username=Bob", EViewFormVerdict::Forward, ""},
        // A cancelled login: empty user and password, let in only as a guest.
        {"form=F&server=S&mode=Submit&username=&pwd=", EViewFormVerdict::LoginAgain, ""},
        {"server=S&mode=Submit&username=Demo&pwd=demo", EViewFormVerdict::Refused, "no form"},
        {"form=&server=S&mode=Submit", EViewFormVerdict::Refused, "no form"},
        {"form=F&mode=Submit", EViewFormVerdict::Refused, "no server"},
        {"form=F&server=S", EViewFormVerdict::Refused, "no mode"},
        {"form=F&server=S&mode=submit", EViewFormVerdict::Refused,
         "mode is neither Submit nor Search"},
    };
    // The configuration leaves guests off, and the cancelled login's LoginAgain depends on that.
    const CWebTierConfig config = TestConfig();
    for (const auto& c : cases) {
        const CViewFormOutcome outcome = JudgeViewForm(c.m_query, config);
        EXPECT_EQ(outcome.m_verdict, c.m_verdict) << c.m_query;
        EXPECT_EQ(outcome.m_strReason, c.m_reason) << c.m_query;
    }
}

TEST(WebTierLogin, ReadsTheRequestsParts) {
    // Each part is escaped in its own way here, "%3A" for the colon and "+" for the space, so the
    // fields below must hold the decoded texts.
    const CViewFormOutcome outcome = JudgeViewForm(
        "form=HPD%3ACase+Log&server=remedy1&mode=Submit&view=Default+Admin+View"
        "&username=agent7&pwd=p%2Bw+x%25",
        TestConfig());
    const CViewFormRequest& request = outcome.m_request;
    EXPECT_EQ(request.m_strForm, "HPD:Case Log");
    EXPECT_EQ(request.m_strServer, "remedy1");
    EXPECT_EQ(request.m_strMode, "Submit");
    EXPECT_EQ(request.m_strView, "Default Admin View");
    EXPECT_EQ(request.m_strUser, "agent7");
    EXPECT_EQ(request.m_strPassword, "p+w x%");
    // The path is built from decoded texts and escaped anew by the rules for paths: the space
    // becomes "%20", not "+", and the colon stays as it is.
    EXPECT_EQ(FormPath("arsys", request.m_strServer, request.m_strForm),
              "/arsys/forms/remedy1/HPD:Case%20Log/");
}

TEST(WebTierLogin, GuestTakesOnlyTheEmptyLogin) {
    CWebTierConfig config = TestConfig();
    // With guests on, only an empty user together with an empty password is let in. A password
    // without a user, or an unknown user without a password, still fails, and the named users go
    // on working.
    config.m_bGuest = true;
    EXPECT_TRUE(config.Accepts("", ""));
    EXPECT_FALSE(config.Accepts("", "demo"));
    EXPECT_FALSE(config.Accepts("Nobody", ""));
    EXPECT_TRUE(config.Accepts("Demo", "demo"));
}

TEST(WebTierConfig, ReadsEverySection) {
    CWebTierConfig config;
    std::string error;
    // "[WebTier]" and "Port" are written with capitals on purpose: section and setting names are
    // found in either case.
    ASSERT_TRUE(
        ParseWebTierConfig("# a comment\n[WebTier]\nPort = 0\ncontext = midtier\n"
                           "guest = yes\nreloads = 3\nreload-delay = 20\nf-missing = 4\n"
                           "login-delay = 3000\nhang = yes\n"
                           "[fields]\n12 = Caller\n7 = Notes\n"
                           "[checkboxes]\nUrgent = Urgent call\n; end\n",
                           config, error))
        << error;
    // The default port is 8080, so a 0 here can only have come from the text.
    EXPECT_EQ(config.m_nPort, 0);
    EXPECT_EQ(config.m_strContext, "midtier");
    EXPECT_TRUE(config.m_bGuest);
    EXPECT_EQ(config.m_nReloads, 3);
    EXPECT_EQ(config.m_nReloadDelayMs, 20);
    EXPECT_EQ(config.m_nMissingLookups, 4);
    EXPECT_EQ(config.m_nLoginDelayMs, 3000);
    EXPECT_TRUE(config.m_bHang);
    // decltype takes the member's own type, so the comparison covers order as well as content.
    // Sorting by number would put 7 before 12 and fail.
    const decltype(config.m_fields) fields = {{"12", "Caller"}, {"7", "Notes"}};
    EXPECT_EQ(config.m_fields, fields);  // the defaults replaced, in file order
    // The key is the group's name and the value its label, which may contain blanks.
    const decltype(config.m_checkboxes) groups = {{"Urgent", "Urgent call"}};
    EXPECT_EQ(config.m_checkboxes, groups);
    EXPECT_TRUE(config.Accepts("Demo", "demo"));  // [users] adds to the default user
}

TEST(WebTierConfig, RefusesWhatItCannotRead) {
    // Each text holds one fault, in its last line. The reloads are tried just outside both ends of
    // 1 to 9. A slash in the context would add a segment to the paths that start with it, and a
    // quote in a group name would end the attribute the name is written in. A user line needs its
    // "=": "Bob = " is a user with an empty password, "just a name" is an error.
    const struct {
        const char* m_text;
        const char* m_error;
    } cases[] = {
        {"port = 1\n", "line 1: setting outside a section"},
        {"[webtier\n", "line 1: bad section header"},
        {"[pages]\n", "line 1: unknown section [pages]"},
        {"[webtier]\nport = 70000\n", "line 2: bad port"},
        {"[webtier]\nreloads = 0\n", "line 2: reloads takes 1 to 9"},
        {"[webtier]\nreloads = 10\n", "line 2: reloads takes 1 to 9"},
        {"[webtier]\nguest = maybe\n", "line 2: guest takes yes or no"},
        {"[webtier]\ncontext = a/b\n", "line 2: bad context"},
        {"[webtier]\nlogin-delay = 60001\n", "line 2: bad login-delay"},
        {"[webtier]\nhang = often\n", "line 2: hang takes yes or no"},
        {"[webtier]\ncolour = red\n", "line 2: unknown webtier setting colour"},
        {"[fields]\n12a = Caller\n", "line 2: a field id is digits only"},
        {"[checkboxes]\na\"b = x\n", "line 2: bad check box group name"},
        {"[users]\njust a name\n", "line 2: expected key = value"},
    };
    for (const auto& c : cases) {
        // A fresh configuration for each case, so nothing read before a fault carries over to the
        // next.
        CWebTierConfig config;
        std::string error;
        EXPECT_FALSE(ParseWebTierConfig(c.m_text, config, error)) << c.m_text;
        EXPECT_EQ(error, c.m_error) << c.m_text;
    }
}

TEST(WebTierOptions, OptionsWinOverTheFile) {
    CWebTierOptions options;
    std::string error;
    // "--guest" stands alone, while the other options take the argument after them as their value.
    ASSERT_TRUE(ParseWebTierOptions(
        {"--config", "x.conf", "--port", "0", "--reloads", "1", "--f-missing", "3", "--guest"},
        options, error))
        << error;
    EXPECT_EQ(options.m_strConfig, "x.conf");
    CWebTierConfig config;
    // A port as the file might have set it, for the option to replace.
    config.m_nPort = 9000;
    options.ApplyTo(config);
    // The option's 0 replaces 9000: zero is a value that was given, not a sign that the option is
    // absent.
    EXPECT_EQ(config.m_nPort, 0);
    EXPECT_EQ(config.m_nReloads, 1);
    EXPECT_EQ(config.m_nMissingLookups, 3);
    EXPECT_TRUE(config.m_bGuest);

    // Options that were not given must leave the configuration as it was, here at its defaults.
    CWebTierConfig untouched;
    CWebTierOptions().ApplyTo(untouched);
    EXPECT_EQ(untouched.m_nPort, 8080);
    EXPECT_EQ(untouched.m_nReloads, 2);
}

TEST(WebTierOptions, RefusesBadArguments) {
    // A missing value, one out of range and one that is no number all get the same message, which
    // names the allowed range. An option that takes a text only asks for a value.
    const struct {
        std::vector<std::string> m_args;
        const char* m_error;
    } cases[] = {
        {{"--port"}, "--port needs a number from 0 to 65535"},
        {{"--port", "65536"}, "--port needs a number from 0 to 65535"},
        {{"--reloads", "0"}, "--reloads needs a number from 1 to 9"},
        {{"--f-missing", "x"}, "--f-missing needs a number from 0 to 1000000"},
        {{"--config"}, "--config needs a value"},
        {{"--listen", "0.0.0.0"}, "unknown option --listen"},
    };
    for (const auto& c : cases) {
        CWebTierOptions options;
        std::string error;
        // Each case has at least one argument, so the first can label a failure.
        EXPECT_FALSE(ParseWebTierOptions(c.m_args, options, error)) << c.m_args[0];
        EXPECT_EQ(error, c.m_error);
    }
}

}  // namespace
}  // namespace kova::webtier
