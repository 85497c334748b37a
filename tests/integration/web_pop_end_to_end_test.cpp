// The web pop end to end: kova4remedy --headless with client type Thin against kova-server,
// popping into kova-webtier's form in a real headless Chromium. What the form received is read
// back from the web tier's record; hostile callers' texts must arrive exactly and never run.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"
#include "tools/webtier_process.h"

namespace kova {
namespace {

constexpr const char* kCallerField = "536870915";
constexpr const char* kUserDataField = "536870920";

// Whether a browser program of this name is on the PATH.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

// The processes the program started, by their ids.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(parent) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::istringstream list(test::ReadFile(task.path().string() + "/children"));
        for (pid_t child = 0; list >> child;) {
            children.push_back(child);
        }
    }
    return children;
}

// How many times the text stands in all.
std::size_t CountOf(const std::string& all, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class WebPopEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPath("chromium")) {
            GTEST_SKIP() << "no chromium on the PATH";
        }
    }

    // The web tier lets in the headless client's cancelled login; the server's Thin
    // configuration points at it. The check box group before the flags that hold its key.
    void Start(const std::vector<std::string>& webTierArgs, const std::string& flags,
               const std::vector<std::string>& clientArgs = {"--browser-headless"}) {
        std::vector<std::string> args = {"--guest"};
        args.insert(args.end(), webTierArgs.begin(), webTierArgs.end());
        m_webTier.emplace(args);
        test::WriteFile(
            m_env.Root() + "/server.conf",
            "[devices]\n201 = 5001\n[CustomSettings]\n"
            "Entries2 = tickcheckbox=536870925,RemedyServer=remedy1,Form=HPD:Case Log,"
            "WebServer=127.0.0.1:" +
                std::to_string(m_webTier->Port()) +
                ",Context=arsys,callerid=536870915,userdata=536870920,popformopenmode=1,"
                "alertcallerid=1,alertuserdata=1," +
                flags + "\n[general]\nAgentLogin = 0\n");
        m_server.emplace(std::vector<std::string>{"--config", m_env.Root() + "/server.conf"});
        test::WriteClientSettings(m_env, m_server->Port(), "ClientType=1\r\n");
        std::vector<std::string> client = {"--headless"};
        client.insert(client.end(), clientArgs.begin(), clientArgs.end());
        m_client.emplace(client);
        m_server->WaitForLine("client 1 connected");
        ASSERT_TRUE(WaitForLog("Device list received"));
        m_client->Send("Select Extension");
        m_server->WaitForLine("client 1 registered 201");
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    // How often a pop ended for a browser that is gone, by its event or by a failed call.
    std::size_t PopEnds() const {
        const std::string log = Log();
        return CountOf(log, "User has quit Internet Explorer") +
               CountOf(log, "CMainDlg::PostThinData, the browser is gone: the pop ends");
    }
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; },
                             test::kClientBound);
    }

    // The last text written into the field, or nullopt while none was.
    std::optional<std::string> Field(const std::string& id) const {
        const auto answer = m_webTier->Client()->Get("/field/" + id);
        if (!answer || answer->status != 200) {
            return std::nullopt;
        }
        return answer->body;
    }
    bool WaitForField(const std::string& id, const std::string& text) const {
        return test::WaitFor([&] { return Field(id) == text; }, test::kClientBound);
    }
    std::string Status() const {
        const auto answer = m_webTier->Client()->Get("/status");
        return answer ? answer->body : std::string();
    }

    void Exit() {
        m_client->Send("Exit");
        EXPECT_EQ(m_client->WaitExit(), std::optional<int>(1));
    }

    test::TempEnvironment m_env;
    std::optional<test::CWebTierProcess> m_webTier;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

TEST_F(WebPopEndToEndTest, ARingFillsTheFormAndTicksTheBox) {
    Start({}, "alertickcheckbox=1,");
    m_server->Command("ring 201 5551234 ticket=INC000123");
    EXPECT_TRUE(WaitForField(kCallerField, "5551234")) << Status();
    EXPECT_TRUE(WaitForField(kUserDataField, "ticket=INC000123")) << Status();
    EXPECT_TRUE(test::WaitFor(
        [&] { return Status().find("ticked RCGroup536870925 0 on") != std::string::npos; },
        test::kClientBound))
        << Status();
    EXPECT_TRUE(WaitForLog("CMainDlg::OnDocumentComplete - this is our Remedy form"));
    EXPECT_TRUE(WaitForLog("entered text is same as text we posted"));
    EXPECT_NE(Status().find("sentinel intact"), std::string::npos) << Status();
    Exit();
}

TEST_F(WebPopEndToEndTest, PostingRetriesUntilTheFormsSetterAppears) {
    // The first pass finds F missing for both fields, the retry writes both.
    Start({"--f-missing", "2"}, "");
    m_server->Command("ring 201 5551234 ticket");
    EXPECT_TRUE(WaitForField(kCallerField, "5551234")) << Status();
    EXPECT_TRUE(WaitForField(kUserDataField, "ticket")) << Status();
    EXPECT_TRUE(WaitForLog("CMainDlg::PostThinData m_ThinEventstage set to StageEventWaitToPost"));
    EXPECT_TRUE(WaitForLog("CMainDlg::PostThinData, resetting retry timer, retry count: 1"));
    EXPECT_NE(Status().find("f-missing 2"), std::string::npos) << Status();
    Exit();
}

TEST_F(WebPopEndToEndTest, AnAmpersandReadsBackAsAnEntityAndIsRetried) {
    Start({}, "");
    m_server->Command("ring 201 5551234 a&b");
    EXPECT_TRUE(WaitForField(kUserDataField, "a&b")) << Status();
    EXPECT_TRUE(WaitForLog("entered text is not same as text we posted"));
    EXPECT_TRUE(WaitForLog("CMainDlg::PostThinData, resetting retry timer, retry count: 2"));
    Exit();
}

// A text that never reads back as written: the pop gives up after its 25th attempt and ticks
// the box once, after the last one.
TEST_F(WebPopEndToEndTest, ATextThatNeverReadsBackIsWrittenTwentyFiveTimesAndTickedOnce) {
    Start({}, "alertickcheckbox=1,");
    m_server->Command("ring 201 5551234 a&b");
    const std::string written = "written " + std::string(kUserDataField) + " ";
    EXPECT_TRUE(WaitForLog("CMainDlg::PostThinData, resetting retry timer, retry count: 25"));
    // The tick comes after the last attempt. An attempt whose earlier step failed (a loaded
    // machine's page answering late) writes nothing, so the field is written at most 25 times.
    EXPECT_TRUE(test::WaitFor(
        [&] { return Status().find("ticked RCGroup536870925 0 on") != std::string::npos; },
        test::kClientBound))
        << Status();
    const std::string status = Status();
    EXPECT_GE(CountOf(status, written), 1u) << status;
    EXPECT_LE(CountOf(status, written), 25u) << status;
    EXPECT_EQ(CountOf(status, "ticked "), 1u) << status;
    EXPECT_EQ(Log().find("retry count: 26"), std::string::npos);
    Exit();
}

// The browser ends as if its user closed it: the pop lets it go, and the next ring opens a
// new one that is popped into as the first was.
TEST_F(WebPopEndToEndTest, TheBrowserClosedIsLetGoAndTheNextPopOpensANewOne) {
    Start({}, "");
    m_server->Command("ring 201 5551234 first");
    ASSERT_TRUE(WaitForField(kUserDataField, "first")) << Status();
    const std::vector<pid_t> browsers = ChildrenOf(m_client->Pid());
    ASSERT_EQ(browsers.size(), 1u);
    ::kill(browsers[0], SIGTERM);
    // The pop ends once: at the loss's event, or at a call the loss cut short.
    EXPECT_TRUE(test::WaitFor([&] { return PopEnds() == 1; }, test::kClientBound)) << Log();
    m_server->Command("hangup last");
    m_server->Command("ring 201 5559876 second");
    EXPECT_TRUE(WaitForField(kUserDataField, "second")) << Status();
    // Each field is its own write; a slow machine may report them apart.
    EXPECT_TRUE(WaitForField(kCallerField, "5559876")) << Status();
    // The old browser is reaped once it has ended, which a loaded machine may take a moment to.
    std::vector<pid_t> now;
    EXPECT_TRUE(test::WaitFor(
        [&] {
            now = ChildrenOf(m_client->Pid());
            return now.size() == 1 && now[0] != browsers[0];
        },
        test::kClientBound))
        << now.size() << " browsers";
    Exit();
}

TEST_F(WebPopEndToEndTest, AMissingBrowserIsLoggedAndTheClientKeepsRunning) {
    Start({}, "", {"--browser", "no-such-browser-program"});
    m_server->Command("ring 201 5551234 first");
    EXPECT_TRUE(WaitForLog("CMainDlg.PostToRemedyThin. "));
    EXPECT_NE(Log().find("no-such-browser-program"), std::string::npos) << Log();
    m_client->Send("Open");
    EXPECT_TRUE(test::WaitFor([&] { return m_client->Out().Contains("Telephony Devices: 1"); },
                              test::kClientBound));
    Exit();
}

// A browser that ends at once fails its start; the pops after it within a minute do not start
// it again, each with one line, and the console is answered meanwhile.
TEST_F(WebPopEndToEndTest, ABrowserThatFailedToStartIsNotStartedAgainAtEveryPop) {
    const std::string browser = m_env.Root() + "/ends-at-once";
    test::WriteFile(browser, "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(browser.c_str(), 0755), 0);
    Start({}, "", {"--browser", browser});
    m_server->Command("ring 201 5551234 first");
    ASSERT_TRUE(WaitForLog("CMainDlg.PostToRemedyThin. the browser did not start: "));
    for (const char* ring : {"ring 201 5551235 second", "ring 201 5551236 third"}) {
        m_server->Command("hangup last");
        m_server->Command(ring);
    }
    EXPECT_TRUE(
        test::WaitFor([&] { return CountOf(Log(), "it is not started again before then") == 2; },
                      test::kClientBound))
        << Log();
    EXPECT_EQ(CountOf(Log(), "PostToRemedyThin. the browser did not start: "), 1u) << Log();
    m_client->Send("Open");
    EXPECT_TRUE(test::WaitFor([&] { return m_client->Out().Contains("Telephony Devices: 1"); },
                              test::kClientBound));
    Exit();
}

// The agent logs in at the first pop with the console's answer to the login dialog; the user
// is kept for the next pop, which asks nothing. Change User forgets it: the ring after it shows
// the dialog again, which logs in as another user, and that pop fills the form as that user.
TEST_F(WebPopEndToEndTest, ChangeUserAsksAgainAtTheNextPopAndItLogsInAsTheNewUser) {
    // Passwords with the characters the address escapes.
    const std::string kimPassword = "pa+s s%1";
    const std::string leePassword = "n3w&pw=2";
    const std::string users = m_env.Root() + "/webtier.conf";
    test::WriteFile(users, "[users]\nkim = " + kimPassword + "\nlee = " + leePassword + "\n");
    Start({"--config", users}, "");
    const std::string dialog = "[Login - A R System User] ";
    m_client->Send("login kim " + kimPassword);
    ASSERT_TRUE(test::WaitFor([&] { return m_client->Err().Contains(dialog + "next: Login kim"); },
                              test::kClientBound));

    m_server->Command("ring 201 5551234 first");
    EXPECT_TRUE(WaitForField(kUserDataField, "first")) << Status();
    EXPECT_TRUE(m_client->Err().Contains(dialog + "Login kim\n")) << m_client->Err().Text();
    m_server->Command("hangup last");
    m_server->Command("ring 201 5551235 second");
    EXPECT_TRUE(WaitForField(kUserDataField, "second")) << Status();
    EXPECT_EQ(CountOf(m_client->Err().Text(), dialog), 2u) << "the user is kept: no dialog";

    m_client->Send("Change User");
    m_client->Send("login lee " + leePassword);
    ASSERT_TRUE(test::WaitFor([&] { return m_client->Err().Contains(dialog + "next: Login lee"); },
                              test::kClientBound));
    m_server->Command("hangup last");
    m_server->Command("ring 201 5551236 third");
    EXPECT_TRUE(WaitForField(kUserDataField, "third")) << Status();
    EXPECT_TRUE(WaitForField(kCallerField, "5551236")) << Status();
    EXPECT_TRUE(m_client->Err().Contains(dialog + "Login lee\n")) << m_client->Err().Text();
    EXPECT_EQ(CountOf(m_client->Err().Text(), dialog), 4u) << m_client->Err().Text();
    // The web tier's record: kim's two pops, then lee's; nobody refused, no guest.
    for (const char* user : {"kim", "kim", "lee"}) {
        const std::string login = m_webTier->WaitForLine("login ");
        EXPECT_EQ(login.rfind("login " + std::string(user) + " form ", 0), 0u) << login;
    }
    EXPECT_NE(Status().find("logins 3\nlogins-refused 0\n"), std::string::npos) << Status();
    Exit();
    for (const std::string& password :
         {kimPassword, leePassword, std::string("pa%2Bs+s%251"), std::string("n3w%26pw%3D2")}) {
        EXPECT_EQ(Log().find(password), std::string::npos) << password << " in the log";
        EXPECT_FALSE(m_client->Out().Contains(password)) << password << " on standard output";
        EXPECT_FALSE(m_client->Err().Contains(password)) << password << " on standard error";
    }
}

// The files under the folder, whole, that hold the text.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& text) {
    std::vector<std::string> holding;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) &&
            test::ReadFile(entry.path().string()).find(text) != std::string::npos) {
            holding.push_back(entry.path().string());
        }
    }
    return holding;
}

// The pops' windows are of a browser context kept in memory: after two users' pops, Change
// User between them, and the exit, the browser's profile holds no address with a password.
TEST_F(WebPopEndToEndTest, NoAddressWithThePasswordReachesTheBrowsersProfile) {
    const std::string users = m_env.Root() + "/webtier.conf";
    test::WriteFile(users, "[users]\nkim = kimSecret41\nlee = leeSecret42\n");
    Start({"--config", users}, "");
    const std::string dialog = "[Login - A R System User] ";
    m_client->Send("login kim kimSecret41");
    ASSERT_TRUE(test::WaitFor([&] { return m_client->Err().Contains(dialog + "next: Login kim"); },
                              test::kClientBound));
    m_server->Command("ring 201 5551234 first");
    ASSERT_TRUE(WaitForField(kUserDataField, "first")) << Status();
    m_client->Send("Change User");
    m_client->Send("login lee leeSecret42");
    ASSERT_TRUE(test::WaitFor([&] { return m_client->Err().Contains(dialog + "next: Login lee"); },
                              test::kClientBound));
    m_server->Command("hangup last");
    m_server->Command("ring 201 5551235 second");
    ASSERT_TRUE(WaitForField(kUserDataField, "second")) << Status();
    EXPECT_NE(Status().find("logins 2\n"), std::string::npos) << Status();
    Exit();
    const std::string profile = m_env.DataFolder() + "/browser";
    ASSERT_TRUE(std::filesystem::is_directory(profile));
    for (const char* secret : {"pwd=", "kimSecret41", "leeSecret42"}) {
        EXPECT_THAT(FilesHolding(profile, secret), ::testing::IsEmpty()) << secret;
    }
}

// A web tier that takes longer than any command's bound to answer the login: the navigation
// is not given up, its load events decide, and the form is filled.
TEST_F(WebPopEndToEndTest, ASlowWebTierStillGetsItsFormFilled) {
    const std::string config = m_env.Root() + "/webtier.conf";
    test::WriteFile(config, "[webtier]\nlogin-delay = 3000\n");
    Start({"--config", config}, "");
    m_server->Command("ring 201 5551234 slow");
    EXPECT_TRUE(WaitForField(kUserDataField, "slow")) << Status();
    EXPECT_TRUE(WaitForField(kCallerField, "5551234")) << Status();
    EXPECT_EQ(Log().find("timed out"), std::string::npos) << Log();
    Exit();
}

// The browser is killed while the pop retries a text that never reads back: the pop ends once,
// at the first call that meets the loss or at the loss's event, and retries nothing after it.
TEST_F(WebPopEndToEndTest, ABrowserKilledMidPopEndsThePopOnce) {
    Start({}, "");
    m_server->Command("ring 201 5551234 a&b");
    ASSERT_TRUE(WaitForLog("CMainDlg::PostThinData, resetting retry timer, retry count: 2"));
    const std::vector<pid_t> browsers = ChildrenOf(m_client->Pid());
    ASSERT_EQ(browsers.size(), 1u);
    ::kill(browsers[0], SIGKILL);
    ASSERT_TRUE(test::WaitFor([&] { return PopEnds() > 0; }, test::kClientBound)) << Log();
    const std::string atTheEnd = Log();
    const std::size_t retries = CountOf(atTheEnd, "resetting retry timer");
    // Nothing may follow; three of the pop's 500 ms retry periods would show one that did.
    EXPECT_FALSE(test::WaitFor(
        [&] { return CountOf(Log(), "resetting retry timer") > retries || PopEnds() > 1; },
        std::chrono::milliseconds(1500)))
        << Log().substr(atTheEnd.size());
    EXPECT_EQ(PopEnds(), 1u) << Log();
    EXPECT_EQ(Log().find("null m_spBrowser"), std::string::npos) << Log();
    EXPECT_LT(retries, 25u);
    Exit();
}

// The form's page hangs once loaded: the pop waits for it once, then writes nothing more
// into it, and the console is answered all along. How long each answer took is recorded
// (console_answer_max_ms) as a figure to read, not a bound.
TEST_F(WebPopEndToEndTest, AHungPageIsWaitedForOnceAndTheConsoleStaysAnswered) {
    const std::string config = m_env.Root() + "/webtier.conf";
    test::WriteFile(config, "[webtier]\nhang = yes\n");
    Start({"--config", config}, "");
    m_server->Command("ring 201 5551234 hung");
    const std::string hung = "The page did not answer";
    std::chrono::steady_clock::duration longest{};
    int answeredAfter = 0;
    const auto deadline = std::chrono::steady_clock::now() + test::kClientBound;
    for (int sent = 1; answeredAfter < 20; ++sent) {
        const auto before = std::chrono::steady_clock::now();
        m_client->Send("Open");
        ASSERT_TRUE(test::WaitFor(
            [&] {
                return CountOf(m_client->Out().Text(), "Telephony Devices: 1") >=
                       static_cast<std::size_t>(sent);
            },
            test::kClientBound));
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
        if (Log().find(hung) != std::string::npos) {
            ++answeredAfter;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no page hung: " << Log();
    }
    RecordProperty(
        "console_answer_max_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    EXPECT_EQ(CountOf(Log(), hung), 1u) << Log();
    // The pop is dropped once the page has been silent for two seconds, in which it is retried
    // (every half second, without asking the page) in case it is only slow; not after.
    const std::string dropped = "the page does not answer: the pop is dropped";
    ASSERT_TRUE(test::WaitFor([&] { return CountOf(Log(), dropped) == 1; }, test::kClientBound))
        << Log();
    EXPECT_LE(CountOf(Log(), "resetting retry timer"), 5u) << Log();
    m_client->Send("Open");
    ASSERT_TRUE(
        test::WaitFor([&] { return CountOf(m_client->Out().Text(), "Telephony Devices: 1") > 20; },
                      test::kClientBound));
    EXPECT_EQ(CountOf(Log(), dropped), 1u) << Log();
    EXPECT_EQ(Status().find("written"), std::string::npos) << Status();
    Exit();
}

// A caller id (one word on the server's command line) and user data from a hostile caller.
// Text that is not UTF-8 reaches the form read as Latin-1 where it is not: m_strCallerIdRead
// and m_strUserDataRead say what the form holds then (empty: the text as sent), and such a
// text reads back equal at once, so nothing is retried.
struct HostileCase {
    const char* m_szName;
    std::string m_strCallerId;
    std::string m_strUserData;
    std::string m_strCallerIdRead = {};
    std::string m_strUserDataRead = {};
};

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class WebPopHostileTest : public WebPopEndToEndTest,
                          public ::testing::WithParamInterface<HostileCase> {};

TEST_P(WebPopHostileTest, TextsArriveExactlyAndNeverRunAsScript) {
    const HostileCase& hostile = GetParam();
    Start({}, "");
    m_server->Command("ring 201 " + hostile.m_strCallerId + " " + hostile.m_strUserData);
    const bool notUtf8 = !hostile.m_strCallerIdRead.empty() || !hostile.m_strUserDataRead.empty();
    const std::string callerId =
        hostile.m_strCallerIdRead.empty() ? hostile.m_strCallerId : hostile.m_strCallerIdRead;
    const std::string userData =
        hostile.m_strUserDataRead.empty() ? hostile.m_strUserData : hostile.m_strUserDataRead;
    EXPECT_TRUE(WaitForField(kCallerField, callerId)) << Status();
    EXPECT_TRUE(WaitForField(kUserDataField, userData)) << Status();
    if (notUtf8) {
        // Both read-backs are logged after their writes are recorded.
        EXPECT_TRUE(test::WaitFor(
            [&] {
                const std::string log = Log();
                const std::string same = "entered text is same as text we posted";
                const std::size_t first = log.find(same);
                return first != std::string::npos && log.find(same, first + 1) != std::string::npos;
            },
            test::kClientBound))
            << Log();
        // Read back as written: never a mismatch (an attempt may still be retried when a loaded
        // machine's page answers a call late, which is no fault of the text).
        EXPECT_EQ(Log().find("entered text is not same as text we posted"), std::string::npos);
    }
    const std::string status = Status();
    EXPECT_NE(status.find("sentinel intact"), std::string::npos) << status;
    Exit();
}

INSTANTIATE_TEST_SUITE_P(
    Callers, WebPopHostileTest,
    ::testing::Values(HostileCase{"Quotes", "'\"'\"", "it's \"quoted\" and 'single'"},
                      HostileCase{"Backslashes", "\\'\\", "\\'); alert(1); //\\"},
                      HostileCase{"BreaksOutOfTheCall", "');alert(1);('", "'); alert(1); ('"},
                      HostileCase{"ClosesTheScript", "</script><script>alert(1)</script>",
                                  "</script><script>window.kovaSentinel='x'</script>"},
                      HostileCase{"LineSeparators",
                                  "a\xE2\x80\xA8"
                                  "b\xE2\x80\xA9"
                                  "c",
                                  "x\xE2\x80\xA8');alert(1);//"},
                      HostileCase{"Long", std::string(255, '\''), std::string(255, '\\')},
                      // A server that sends Latin-1, and UTF-8 beside it.
                      HostileCase{"Latin1", "Caf\xE9",
                                  "M\xFCller \xA3"
                                  "5 r\xC3\xA9sum\xE9",
                                  "Caf\xC3\xA9",
                                  "M\xC3\xBCller \xC2\xA3"
                                  "5 r\xC3\xA9sum\xC3\xA9"},
                      // Cut short, lone continuations, overlong, a surrogate, bytes F5 to FF.
                      HostileCase{"BrokenUtf8",
                                  "\xE2\x82"
                                  "5\x80"
                                  "5\xC3",
                                  "\xC0\xAF \xED\xB0\x80 \xF5\xFF');alert(1);//",
                                  "\xC3\xA2\xC2\x82"
                                  "5\xC2\x80"
                                  "5\xC3\x83",
                                  "\xC3\x80\xC2\xAF \xC3\xAD\xC2\xB0\xC2\x80 "
                                  "\xC3\xB5\xC3\xBF');alert(1);//"},
                      HostileCase{"Latin1Of255Bytes", "5551234", std::string(255, '\xE9'), "",
                                  Repeat("\xC3\xA9", 255)}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

}  // namespace
}  // namespace kova
