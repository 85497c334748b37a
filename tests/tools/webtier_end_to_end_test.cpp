// The real kova-webtier over loopback, driven with plain HTTP requests: a pop's requests from
// the servlet to the form's last load, the record posted and read back, only 127.0.0.1
// bound, many posts at once, and stopping.
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_environment.h"
#include "webtier_process.h"

namespace kova {
namespace {

using test::CChildProcess;
using test::CLineReader;
using test::CWebTierProcess;
using test::kServerBound;

// Runs the program as a child process and judges it from outside, by its HTTP answers, printed
// lines and exit status. Each test starts its own CWebTierProcess, which asks for port 0 and
// learns the real port from the listening line, so tests do not compete for one. Requests go
// through Client, WaitForLine confirms what was printed, and StopWith ends the program and gives
// its exit status. Body records a failed request and returns an empty string, so a failed result
// is not dereferenced.
std::string Body(const httplib::Result& result) {
    EXPECT_TRUE(result) << httplib::to_string(result.error());
    return result ? result->body : std::string();
}

TEST(WebTierEndToEnd, APopsRequestsFromTheServletToTheRecordReadBack) {
    test::TempEnvironment environment;
    const std::string configPath = environment.Root() + "/webtier.conf";
    test::WriteFile(configPath, "[users]\nagent7 = p+w x%\n[fields]\n536870915 = Caller id\n");
    CWebTierProcess tier({"--config", configPath});
    const auto client = tier.Client();

    // A wrong password: the login page again, at the same URL.
    const std::string servlet =
        "/arsys/servlet/ViewFormServlet?form=HPD%3ACase+Log&server=remedy1&mode=Submit"
        "&username=agent7&pwd=";
    // Both pluses decode to spaces here, giving "p w x%" where the file has "p+w x%".
    EXPECT_NE(Body(client->Get((servlet + "p+w+x%25").c_str())).find("name=\"pwd\""),
              std::string::npos);
    EXPECT_EQ(tier.WaitForLine("login"), "login refused for agent7");

    // %2B decodes to the plus, + to the space and %25 to the percent sign, so the password is "p+w
    // x%" and matches.
    const std::string forward = Body(client->Get((servlet + "p%2Bw+x%25").c_str()));
    EXPECT_NE(forward.find("location.replace('/arsys/forms/remedy1/HPD:Case%20Log/')"),
              std::string::npos);
    EXPECT_EQ(tier.WaitForLine("login"),
              "login agent7 form HPD:Case%20Log server remedy1 mode Submit");

    const httplib::Result first = client->Get("/arsys/forms/remedy1/HPD:Case%20Log/");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_header_value("Cache-Control"), "no-store");
    EXPECT_NE(first->body.find("id=\"arid536870915\""), std::string::npos);
    // The HTTP client runs no script, so the test asks for the second load itself. Two loads are
    // the default, as the file sets no reloads.
    EXPECT_NE(Body(client->Get("/arsys/forms/remedy1/HPD:Case%20Log/?load=2")).find("Load 2 of 2"),
              std::string::npos);
    EXPECT_EQ(tier.WaitForLine("load"), "load 1 of 2 form HPD:Case%20Log server remedy1");
    EXPECT_EQ(tier.WaitForLine("load"), "load 2 of 2 form HPD:Case%20Log server remedy1");

    // What the page's S(value) posts (URLSearchParams' form), then read back exactly.
    const std::string text = "O'Brien \\ \"quoted\" </script> \xE2\x80\xA8 & 100%";
    // The bytes E2 80 A8 are U+2028 in UTF-8, which older JavaScript takes as a line end inside a
    // string literal. With the quotes, the backslash and the closing script tag it makes a text
    // that is easily damaged on the way.
    const httplib::Result posted = client->Post(
        "/record",
        "event=written&field=536870915&text=O%27Brien+%5C+%22quoted%22+%3C%2Fscript%3E+%E2%80%A8"
        "+%26+100%25",
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);
    EXPECT_EQ(Body(client->Get("/field/536870915")), text);
    EXPECT_NE(tier.WaitForLine("written").find("written 536870915 O'Brien%20\\%20"),
              std::string::npos);
    const std::string status = Body(client->Get("/status"));
    // The refused login has a counter of its own and does not count as a refused request, which
    // stays at 0.
    EXPECT_NE(status.find("logins 1\nlogins-refused 1\nrequests-refused 0\nloads 2\n"),
              std::string::npos);
    EXPECT_NE(status.find("sentinel intact\n"), std::string::npos);

    EXPECT_EQ(tier.StopWith(SIGTERM), 0);
}

TEST(WebTierEndToEnd, ListensOnlyOn127001) {
    CWebTierProcess tier({});
    // An answer is needed here first, so that the failure below cannot come from a program that is
    // not running.
    EXPECT_TRUE(tier.Client()->Get("/status"));
    // Another loopback address reaches a socket bound to every address, not ours.
    const httplib::Result other = tier.Client("127.0.0.2")->Get("/status");
    EXPECT_FALSE(other);
    EXPECT_EQ(tier.StopWith(SIGINT), 0);
}

TEST(WebTierEndToEnd, KeepsEveryPostOfManyAtOnce) {
    CWebTierProcess tier({});
    constexpr int kThreads = 8;
    constexpr int kPostsEach = 40;
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        // The thread number is captured by value because the loop goes on changing it. tier is
        // shared by reference and outlives the threads, which are joined below.
        posters.emplace_back([&tier, thread] {
            const auto client = tier.Client();
            client->set_keep_alive(true);
            for (int post = 0; post < kPostsEach; ++post) {
                const std::string body = "event=written&field=" + std::to_string(thread) +
                                         "&text=" + std::to_string(post);
                const httplib::Result result =
                    client->Post("/record", body, "application/x-www-form-urlencoded");
                EXPECT_TRUE(result && result->status == 200);
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    const std::string status = Body(tier.Client()->Get("/status"));
    int writes = 0;
    for (auto at = status.find("\nwritten "); at != std::string::npos;
         at = status.find("\nwritten ", at + 1)) {
        ++writes;
    }
    // 8 threads with 40 posts each must leave 320 written lines.
    EXPECT_EQ(writes, kThreads * kPostsEach);
    for (int thread = 0; thread < kThreads; ++thread) {
        // Each thread writes to a field of its own, one post after the other, so the field ends at
        // 39 however the threads interleave.
        EXPECT_EQ(Body(tier.Client()->Get(("/field/" + std::to_string(thread)).c_str())),
                  std::to_string(kPostsEach - 1));
    }
    EXPECT_EQ(tier.StopWith(SIGTERM), 0);
}

TEST(WebTierEndToEnd, StopsWhileABrowserHoldsItsConnection) {
    CWebTierProcess tier({});
    const auto client = tier.Client();
    // Keep-alive leaves the connection open after the answer, so the program has to stop with an
    // idle client still attached.
    client->set_keep_alive(true);
    ASSERT_TRUE(client->Get("/status"));
    EXPECT_EQ(tier.StopWith(SIGTERM), 0);
}

TEST(WebTierEndToEnd, RefusesABadConfigurationAndABusyPort) {
    test::TempEnvironment environment;
    const std::string configPath = environment.Root() + "/bad.conf";
    test::WriteFile(configPath, "[webtier]\nreloads = 0\n");
    // The readers go after the programs, which are ended first.
    CLineReader badErrors;
    CChildProcess bad({KOVA_WEBTIER_PATH, "--config", configPath});
    badErrors.Start(bad.TakeStderr());
    EXPECT_EQ(badErrors.WaitForLine("kova-webtier:"),
              "kova-webtier: " + configPath + ": line 2: reloads takes 1 to 9");
    // An unreadable configuration ends the program with 2, a port it cannot bind with 1, as
    // checked below.
    EXPECT_EQ(bad.WaitExit(kServerBound), 2);

    CWebTierProcess tier({});
    CLineReader secondErrors;
    CChildProcess second({KOVA_WEBTIER_PATH, "--port", std::to_string(tier.Port())});
    secondErrors.Start(second.TakeStderr());
    EXPECT_EQ(secondErrors.WaitForLine("kova-webtier:"),
              "kova-webtier: cannot listen on 127.0.0.1:" + std::to_string(tier.Port()));
    EXPECT_EQ(second.WaitExit(kServerBound), 1);
}

}  // namespace
}  // namespace kova
