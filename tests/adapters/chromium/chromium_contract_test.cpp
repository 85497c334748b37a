// What the web pop may rely on from the browser port, held to by the fake browser and by the
// Chromium adapter (over a fake peer) alike: no tab before a launch, one tab per launch, a gone
// tab forgotten and told once, release silent, adoption of a listed tab. A launched tab is
// controlled once the opening's answers have come through the main loop (Settle).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chromium_browser_fixture.h"
#include "support/fake_browser.h"

namespace kova::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kNoTab[] = "no browser tab is controlled";

// The fake browser, with the tabs the fake peer's browser has.
class FakeWorld {
  public:
    FakeWorld() {
        m_browser.SetTabs({{"T1", "about:blank"}, {"T2", "http://web/arsys/"}});
        m_browser.Subscribe(&m_events);
    }
    IBrowser& Browser() { return m_browser; }
    IBrowserPage& Page() { return m_browser; }
    void CloseTab() { m_browser.FireGone(); }
    void Settle() {}
    CHeardEvents m_events;

  private:
    CFakeBrowser m_browser;
};

// The Chromium adapter over the fake peer; its tab's end comes as the browser's event.
class ChromiumWorld : public ChromiumBrowserTest {
  public:
    IBrowser& Browser() { return *m_browser; }
    IBrowserPage& Page() { return *m_browser; }
    void CloseTab() { Deliver({EventMessage("Target.targetDestroyed", {{"targetId", "T1"}})}); }
    void Settle() { ChromiumBrowserTest::Settle(false); }
    void TestBody() override {}
    using ChromiumBrowserTest::m_events;
};

template <class World>
class BrowserContractTest : public ::testing::Test {
  protected:
    CBrowserStatus Launch() {
        CBrowserStatus launched = m_world.Browser().Launch({"chromium", "/profile", true});
        m_world.Settle();
        return launched;
    }
    World m_world;
};

using Worlds = ::testing::Types<FakeWorld, ChromiumWorld>;
TYPED_TEST_SUITE(BrowserContractTest, Worlds);

TYPED_TEST(BrowserContractTest, NoTabBeforeALaunchAndOneAfter) {
    EXPECT_EQ(this->m_world.Page().Navigate("http://web/").m_strError, kNoTab);
    EXPECT_EQ(this->m_world.Page().Evaluate("1").m_strError, kNoTab);
    ASSERT_TRUE(this->Launch().Ok());
    EXPECT_TRUE(this->m_world.Page().Navigate("http://web/").Ok());
    EXPECT_TRUE(this->Launch().Ok());
    EXPECT_TRUE(this->m_world.Page().BringToFront().Ok());
    EXPECT_THAT(this->m_world.m_events.m_heard, IsEmpty());
}

TYPED_TEST(BrowserContractTest, GoneTabIsToldOnceAndTheNextLaunchGivesANewOne) {
    ASSERT_TRUE(this->Launch().Ok());
    this->m_world.CloseTab();
    EXPECT_THAT(this->m_world.m_events.m_heard, ElementsAre("gone"));
    EXPECT_EQ(this->m_world.Page().Navigate("http://web/").m_strError, kNoTab);
    ASSERT_TRUE(this->Launch().Ok());
    EXPECT_TRUE(this->m_world.Page().Navigate("http://web/").Ok());
}

TYPED_TEST(BrowserContractTest, ReleaseIsSilentAndLeavesNoTab) {
    ASSERT_TRUE(this->Launch().Ok());
    this->m_world.Browser().Release();
    EXPECT_EQ(this->m_world.Page().BringToFront().m_strError, kNoTab);
    EXPECT_THAT(this->m_world.m_events.m_heard, IsEmpty());
}

TYPED_TEST(BrowserContractTest, AdoptsAListedTab) {
    ASSERT_TRUE(this->Launch().Ok());
    const CBrowserResult<std::vector<CBrowserTab>> tabs = this->m_world.Browser().ListTabs();
    ASSERT_TRUE(tabs.Ok());
    EXPECT_THAT(*tabs.m_value, ElementsAre(CBrowserTab{"T1", "about:blank"},
                                           CBrowserTab{"T2", "http://web/arsys/"}));
    ASSERT_TRUE(this->m_world.Browser().Adopt("T2").Ok());
    EXPECT_TRUE(this->m_world.Page().Evaluate("1").Ok());
}

}  // namespace
}  // namespace kova::test
