// The Chromium port against the real browser, headless, on a page of local files with a frame,
// an element to read and a check box: loads, scripts, elements, the space bar, and a closed
// tab. Skipped when chromium is not installed.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "adapters/chromium/browser_process.h"
#include "adapters/chromium/chromium_browser.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

namespace kova::test {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::Field;

class CHeard : public IBrowserEvents {
  public:
    void OnLoadFinished(const std::string& url, bool bTopDocument) override {
        m_loads.emplace_back(url, bTopDocument);
    }
    void OnGone() override { ++m_nGone; }
    std::vector<std::pair<std::string, bool>> m_loads;
    int m_nGone = 0;
};

class RealChromiumTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!FindBrowserProgram("chromium")) {
            GTEST_SKIP() << "chromium is not installed (Debian package chromium); the real "
                            "browser's test does not run";
        }
        ::mkdir((m_environment.Root() + "/data").c_str(), 0700);
        ::mkdir(m_environment.DataFolder().c_str(), 0700);
        m_strPage = m_environment.Root() + "/form.html";
        WriteFile(m_strPage,
                  "<!doctype html><html><head><title>Form</title></head><body>"
                  "<div id=\"arid7\">a&amp;b</div>"
                  "<input type=\"checkbox\" name=\"RCGroup1\">"
                  "<iframe src=\"frame.html\"></iframe></body></html>");
        WriteFile(m_environment.Root() + "/frame.html", "<p>frame</p>");
        CChromiumOptions options;
        options.m_commandBound = 20s;  // a loaded machine runs the browser slowly
        options.m_launchBound = 60s;
        m_browser = std::make_unique<CChromiumBrowser>(m_loop, options);
        m_browser->Subscribe(&m_heard);
    }

    // Runs the main loop's tasks until the condition holds.
    template <class Condition>
    bool Pump(Condition condition) {
        return WaitFor(
            [&] {
                m_loop.RunPending();
                return condition();
            },
            60s);
    }
    bool Heard(const std::string& url, bool bTop) {
        for (const auto& load : m_heard.m_loads) {
            if (load.first == url && load.second == bTop) {
                return true;
            }
        }
        return false;
    }

    TempEnvironment m_environment;
    FakeMainLoop m_loop;
    CHeard m_heard;
    std::string m_strPage;
    std::unique_ptr<CChromiumBrowser> m_browser;
};

TEST_F(RealChromiumTest, LoadsScriptsElementsSpaceBarAndAClosedTab) {
    CBrowserLaunch launch;
    launch.m_strProfileFolder = m_environment.DataFolder() + "/browser";
    launch.m_bHeadless = true;
    const CBrowserStatus launched = m_browser->Launch(launch);
    ASSERT_TRUE(launched.Ok()) << launched.m_strError;
    ASSERT_TRUE(Pump([&] { return m_browser->ControlsTab(); }));
    struct stat profile {};
    ASSERT_EQ(::stat(launch.m_strProfileFolder.c_str(), &profile), 0);
    EXPECT_EQ(profile.st_mode & 0777, 0700u);

    const std::string url = "file://" + m_strPage;
    const std::string frameUrl = "file://" + m_environment.Root() + "/frame.html";
    ASSERT_TRUE(m_browser->Navigate(url).Ok());
    ASSERT_TRUE(Pump([&] { return Heard(url, true); }));
    EXPECT_TRUE(Heard(frameUrl, false));

    const auto sum = m_browser->Evaluate("1 + 2");
    ASSERT_TRUE(sum.Ok()) << sum.m_strError;
    EXPECT_EQ(*sum.m_value, (CScriptValue{CScriptValue::Type::Number, "3"}));
    EXPECT_EQ(m_browser->Evaluate("document.title").m_value,
              (CScriptValue{CScriptValue::Type::String, "Form"}));
    EXPECT_THAT(m_browser->Evaluate("F(7).S('x')").m_strError,
                ::testing::HasSubstr("ReferenceError"));

    EXPECT_EQ(m_browser->InnerHtmlById("arid7").m_value, std::optional<std::string>("a&amp;b"));
    const auto missing = m_browser->InnerHtmlById("arid8");
    ASSERT_TRUE(missing.Ok()) << missing.m_strError;
    EXPECT_EQ(*missing.m_value, std::nullopt);
    // An id that would end the script's string literal is only ever an id.
    const auto hostile = m_browser->InnerHtmlById("\"); window.hit = 1; (\"");
    ASSERT_TRUE(hostile.Ok()) << hostile.m_strError;
    EXPECT_EQ(*hostile.m_value, std::nullopt);
    EXPECT_EQ(m_browser->Evaluate("typeof window.hit").m_value,
              (CScriptValue{CScriptValue::Type::String, "undefined"}));

    EXPECT_EQ(m_browser->CountElementsByName("RCGroup1").m_value, 1u);
    EXPECT_TRUE(m_browser->BringToFront().Ok());
    const CBrowserStatus pressed = m_browser->PressSpaceOn("RCGroup1", 0);
    ASSERT_TRUE(pressed.Ok()) << pressed.m_strError;
    EXPECT_EQ(m_browser->Evaluate("document.getElementsByName('RCGroup1')[0].checked").m_value,
              (CScriptValue{CScriptValue::Type::Boolean, "true"}));
    EXPECT_FALSE(m_browser->PressSpaceOn("RCGroup1", 1).Ok());

    const auto tabs = m_browser->ListTabs();
    ASSERT_TRUE(tabs.Ok());
    EXPECT_THAT(*tabs.m_value, Contains(Field(&CBrowserTab::m_strUrl, url)));

    // Released, the tab stays open; the next launch controls a new window of the same browser,
    // which a script may close (its history holds one page).
    m_browser->Release();
    ASSERT_TRUE(m_browser->Launch(launch).Ok());
    ASSERT_TRUE(Pump([&] { return m_browser->ControlsTab(); }));
    const auto tabsNow = m_browser->ListTabs();
    ASSERT_TRUE(tabsNow.Ok());
    EXPECT_THAT(*tabsNow.m_value, Contains(Field(&CBrowserTab::m_strUrl, url)));
    EXPECT_EQ(tabsNow.m_value->size(), tabs.m_value->size() + 1);
    m_browser->Evaluate("window.close()");
    ASSERT_TRUE(Pump([&] { return m_heard.m_nGone == 1; }));
    EXPECT_EQ(m_browser->Evaluate("1").m_strError, "no browser tab is controlled");
}

// A page that opens a dialog while it loads and then writes megabytes to its console: the
// dialog is dismissed, so the load completes, and the page still answers the pop's script.
TEST_F(RealChromiumTest, ADialogWhileLoadingIsDismissedSoTheLoadCompletes) {
    WriteFile(m_strPage,
              "<!doctype html><html><body><div id=\"arid7\">x</div><script>"
              "alert('hello');"
              "for (let i = 0; i < 200; ++i) console.log('x'.repeat(100000));"
              "</script></body></html>");
    CBrowserLaunch launch;
    launch.m_strProfileFolder = m_environment.DataFolder() + "/browser";
    launch.m_bHeadless = true;
    ASSERT_TRUE(m_browser->Launch(launch).Ok());
    const std::string url = "file://" + m_strPage;
    ASSERT_TRUE(m_browser->Navigate(url).Ok());
    ASSERT_TRUE(Pump([&] { return Heard(url, true); }));
    EXPECT_EQ(m_browser->InnerHtmlById("arid7").m_value, std::optional<std::string>("x"));
}

}  // namespace
}  // namespace kova::test
