// The stand-in web tier without sockets: a pop's way from the servlet to the form's last
// load, the record the form page posts to and the status it gives back, and the lines it
// prints.
#include "webtier_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kova::webtier {
namespace {

// Hands requests straight to the web tier core as method, target and body, and checks three
// things: the response, the lines printed, and the status text that sums up the record. The record
// prints through a callback that collects into m_lines. The core is built at the first request, so
// a test that changes m_config does so before its first Get or Post. What the form page's script
// would report is played by posts to /record.
class WebTierCoreTest : public ::testing::Test {
  protected:
    WebTierCoreTest() : m_record([this](const std::string& line) { m_lines.push_back(line); }) {}

    CWebResponse Get(const std::string& target) { return Core().Handle({"GET", target, ""}); }
    CWebResponse Post(const std::string& target, const std::string& body) {
        return Core().Handle({"POST", target, body});
    }
    const CWebTierCore& Core() {
        if (!m_core) {
            m_core = std::make_unique<CWebTierCore>(m_config, m_record);
        }
        return *m_core;
    }
    std::string Status() { return Get("/status").m_strBody; }

    CWebTierConfig m_config;
    std::vector<std::string> m_lines;
    // Declared after m_lines, which its callback writes to, and before m_core, which is built with
    // it; members are destroyed in reverse order, so each goes before what it uses.
    CWebTierRecord m_record;
    std::unique_ptr<CWebTierCore> m_core;
};

TEST_F(WebTierCoreTest, LoginSendsTheBrowserOnToTheFormWhichLoadsTwice) {
    // The query has %3A for the colon and + for blanks. The address sent back is a path, where the
    // blank becomes %20 and the colon stays as it is.
    const CWebResponse forward =
        Get("/arsys/servlet/ViewFormServlet?form=HPD%3ACase+Log&server=remedy1&mode=Submit"
            "&view=Default+Admin+View&username=Demo&pwd=demo");
    EXPECT_EQ(forward.m_nStatus, 200);
    EXPECT_NE(forward.m_strBody.find("location.replace('/arsys/forms/remedy1/HPD:Case%20Log/')"),
              std::string::npos);

    const CWebResponse first = Get("/arsys/forms/remedy1/HPD:Case%20Log/");
    const CWebResponse second = Get("/arsys/forms/remedy1/HPD:Case%20Log/?load=2");
    const CWebResponse frame = Get("/arsys/forms/remedy1/HPD:Case%20Log/frame");
    EXPECT_EQ(first.m_nStatus, 200);
    EXPECT_NE(first.m_strBody.find("({load: 1, loads: 2,"), std::string::npos);
    EXPECT_NE(second.m_strBody.find("({load: 2, loads: 2,"), std::string::npos);
    EXPECT_NE(second.m_strBody.find("<title>HPD:Case Log</title>"), std::string::npos);
    EXPECT_EQ(frame.m_nStatus, 200);
    // The form loads twice, so a third load is refused. It adds neither a line nor a count: the
    // status below still says 2 loads and no refused requests.
    EXPECT_EQ(Get("/arsys/forms/remedy1/HPD:Case%20Log/?load=3").m_nStatus, 400);

    // Blanks inside a value are written as %20, so a line can be split at its blanks. The password
    // is in none of them.
    const std::vector<std::string> lines = {
        "login Demo form HPD:Case%20Log server remedy1 mode Submit view Default%20Admin%20View",
        "load 1 of 2 form HPD:Case%20Log server remedy1",
        "load 2 of 2 form HPD:Case%20Log server remedy1",
        "frame load form HPD:Case%20Log server remedy1"};
    EXPECT_EQ(m_lines, lines);
    EXPECT_EQ(Status(),
              "logins 1\nlogins-refused 0\nrequests-refused 0\nloads 2\nframe-loads 1\n"
              "f-missing 0\nsentinel intact\n");
}

TEST_F(WebTierCoreTest, WrongLoginGivesTheLoginPageAndNoPassword) {
    const CWebResponse page =
        Get("/arsys/servlet/ViewFormServlet?form=Case&server=remedy1&mode=Submit&username=Demo"
            "&pwd=wrong-secret");
    // A refused login is still a 200: the browser gets the login page again, without the script
    // that would send it on.
    EXPECT_EQ(page.m_nStatus, 200);
    EXPECT_NE(page.m_strBody.find("name=\"username\""), std::string::npos);
    EXPECT_EQ(page.m_strBody.find("location.replace"), std::string::npos);
    const CWebResponse cancelled =
        Get("/arsys/servlet/ViewFormServlet?form=Case&server=remedy1&mode=Submit&username=&pwd=");
    EXPECT_NE(cancelled.m_strBody.find("name=\"username\""), std::string::npos);
    // A request without a server is counted as a refused request and not as a refused login, hence
    // 2 and 1 below.
    EXPECT_EQ(Get("/arsys/servlet/ViewFormServlet?form=Case&mode=Submit").m_nStatus, 400);

    const std::vector<std::string> lines = {"login refused for Demo", "login refused for (guest)",
                                            "refused ViewFormServlet: no server"};
    EXPECT_EQ(m_lines, lines);
    EXPECT_NE(Status().find("logins 0\nlogins-refused 2\nrequests-refused 1\n"), std::string::npos);
}

TEST_F(WebTierCoreTest, OnlyTheConfiguredContextAndKnownPathsAnswer) {
    m_config.m_strContext = "midtier";
    // With guests let in, the empty user name that the test above saw refused now logs in.
    m_config.m_bGuest = true;
    // Whole literals: GCC 12 at -O2 misreads a literal joined to a std::string as overrunning it.
    EXPECT_EQ(
        Get("/arsys/servlet/ViewFormServlet?form=F&server=S&mode=Search&username=&pwd=").m_nStatus,
        404);
    const CWebResponse forward =
        Get("/midtier/servlet/ViewFormServlet?form=F&server=S&mode=Search&username=&pwd=");
    EXPECT_NE(forward.m_strBody.find("'/midtier/forms/S/F/'"), std::string::npos);
    EXPECT_EQ(Get("/midtier/forms/S/F").m_nStatus, 404);  // the form's path ends with "/"
    EXPECT_EQ(Get("/midtier/forms/S/F/").m_nStatus, 200);
    EXPECT_EQ(Get("/midtier/forms/S/F/other").m_nStatus, 404);
    EXPECT_EQ(Post("/midtier/forms/S/F/", "").m_nStatus, 404);
    EXPECT_EQ(Post("/status", "").m_nStatus, 404);
    EXPECT_EQ(Get("/record").m_nStatus, 404);
    // A target that does not start with "/" is a bad request, not an unknown path.
    EXPECT_EQ(Get("nothing").m_nStatus, 400);
    // The first request, under the old context, got a 404 and left no line, so the login comes
    // first. No view was given, so the line has none.
    EXPECT_EQ(m_lines.front(), "login (guest) form F server S mode Search");
}

TEST_F(WebTierCoreTest, RecordsWhatThePagePostsExactly) {
    const struct {
        const char* m_body;
        int m_nStatus;
    } posts[] = {
        {"event=written&field=536870915&text=5551234", 200},
        // URLSearchParams' form of "a&b 'q' \ <x>" followed by a line separator.
        {"event=written&field=7&text=a%26b+%27q%27+%5C+%3Cx%3E%E2%80%A8", 200},
        {"event=written&field=7&text=", 200},  // an empty text is a write too
        {"event=ticked&name=RCGroup536870925&index=0&checked=on", 200},
        {"event=missing", 200},
        {"event=sentinel&value=alert+1", 200},
        {"event=written&field=7a&text=x", 400},
        {"event=written&field=7", 400},
        {"event=ticked&name=RCGroupX&index=-1&checked=on", 400},
        {"event=ticked&name=RCGroupX&index=0&checked=yes", 400},
        {"event=sentinel", 400},
        {"event=other", 400},
        {"", 400},
    };
    // A field must be a number, an index must not be negative, and a text may be empty but not
    // absent. The refused posts show up neither in the status nor in the lines below.
    for (const auto& post : posts) {
        EXPECT_EQ(Post("/record", post.m_body).m_nStatus, post.m_nStatus) << post.m_body;
    }
    // The counters come first, then the writes, the ticks and the sentinel. The line separator is
    // written as its UTF-8 bytes %E2%80%A8, so a posted text cannot break the line it stands in.
    EXPECT_EQ(Status(),
              "logins 0\nlogins-refused 0\nrequests-refused 0\nloads 0\nframe-loads 0\n"
              "f-missing 1\n"
              "written 536870915 5551234\n"
              "written 7 a&b%20'q'%20\\%20<x>%E2%80%A8\n"
              "written 7 \n"
              "ticked RCGroup536870925 0 on\n"
              "sentinel alert%201\n");
    // Field 7 was written twice and the last text counts, here the empty one. The 200 tells it
    // from field 8, which was not written and gives 404.
    const CWebResponse last = Get("/field/7");
    EXPECT_EQ(last.m_nStatus, 200);
    EXPECT_EQ(last.m_strBody, "");
    EXPECT_EQ(Get("/field/536870915").m_strBody, "5551234");
    EXPECT_EQ(Get("/field/8").m_nStatus, 404);

    // Lines keep the order of arrival, so the missing report stands between tick and sentinel,
    // while the status has it among the counters. Reading /status and /field prints nothing.
    const std::vector<std::string> lines = {"written 536870915 5551234",
                                            "written 7 a&b%20'q'%20\\%20<x>%E2%80%A8",
                                            "written 7 ",
                                            "ticked RCGroup536870925 0 on",
                                            "F missing 1",
                                            "sentinel alert%201"};
    EXPECT_EQ(m_lines, lines);
}

TEST_F(WebTierCoreTest, ResetForgetsEverything) {
    Post("/record", "event=written&field=1&text=x");
    Post("/record", "event=sentinel&value=broken");
    Get("/arsys/forms/S/F/");
    EXPECT_EQ(Post("/reset", "").m_nStatus, 200);
    // The sentinel, once reported broken, is intact again, and the load is no longer counted.
    EXPECT_EQ(Status(),
              "logins 0\nlogins-refused 0\nrequests-refused 0\nloads 0\nframe-loads 0\n"
              "f-missing 0\nsentinel intact\n");
    EXPECT_EQ(Get("/field/1").m_nStatus, 404);
    // The reset prints a line of its own, and the reads after it add none.
    EXPECT_EQ(m_lines.back(), "reset");
}

}  // namespace
}  // namespace kova::webtier
