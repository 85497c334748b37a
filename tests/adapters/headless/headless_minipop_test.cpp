// The headless minipop as state and the console's minipop commands: what "minipop show"
// writes, clicks reaching the presenter only while the window is shown, and the mistakes.
#include "adapters/headless/headless_minipop.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adapters/headless/headless_console.h"
#include "adapters/headless/headless_main_window.h"
#include "adapters/headless/headless_simulator.h"
#include "adapters/headless/headless_softphone.h"
#include "support/fake_main_loop.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// Stands for the minipop's presenter: records the clicks; a left click closes the window.
class Clicks : public IMinipopClicks, public ICommandTarget {
  public:
    explicit Clicks(CHeadlessMinipop& minipop) : m_minipop(minipop) {}
    void OnMinipopLeftClick() override {
        m_clicks.push_back("left");
        m_minipop.CloseWindow();
    }
    void OnMinipopRightClick() override { m_clicks.push_back("right"); }
    void OnCommand(int, int) override {}
    void OnSessionEnd() override {}
    void OnTrayDoubleClick() override {}

    std::vector<std::string> m_clicks;

  private:
    CHeadlessMinipop& m_minipop;
};

enum class Window { Closed, Hidden, Shown };

class HeadlessMinipopTest : public ::testing::Test {
  protected:
    HeadlessMinipopTest()
        : m_console(m_loop, m_clicks, nullptr, m_window, m_tray,
                    CHeadlessPhoneWindows{m_softphone, m_simulator, false, &m_minipop}, -1, m_out,
                    m_err) {}

    void Put(Window window, const std::string& text) {
        if (window == Window::Closed) {
            return;
        }
        m_minipop.OpenWindow(m_clicks);
        m_minipop.SetText(text);
        if (window == Window::Shown) {
            m_minipop.ShowWindow();
        }
    }

    test::TempEnvironment m_env;
    test::FakeMainLoop m_loop;
    std::ostringstream m_out;
    std::ostringstream m_err;
    std::ostringstream m_announced;
    CHeadlessMainWindow m_window{m_out};
    CHeadlessTrayIcon m_tray;
    CHeadlessSoftphone m_softphone;
    CHeadlessSimulator m_simulator;
    CHeadlessMinipop m_minipop{&m_announced};
    Clicks m_clicks{m_minipop};
    CHeadlessConsole m_console;
};

struct CommandCase {
    Window m_window;
    const char* m_szText;
    const char* m_szLine;
    const char* m_szOut;
    const char* m_szErr;
    std::vector<std::string> m_clicks;
};

TEST_F(HeadlessMinipopTest, CommandsTable) {
    const CommandCase cases[] = {
        {Window::Closed, "", "minipop show", "Minipop: closed\n", "", {}},
        {Window::Shown, "5551234", "minipop show", "Minipop: shown\nText: 5551234\n", "", {}},
        {Window::Hidden,
         "5551234",
         "  MINIPOP   Show ",
         "Minipop: hidden\nText: 5551234\n",
         "",
         {}},
        {Window::Shown, "555\r2001", "minipop show", "Minipop: shown\nText: 555\\r2001\n", "", {}},
        {Window::Shown, "5551234", "minipop click", "", "", {"left"}},
        {Window::Shown, "5551234", "minipop rightclick", "", "", {"right"}},
        {Window::Hidden, "5551234", "minipop click", "", "minipop: the minipop is not shown\n", {}},
        {Window::Closed, "", "minipop rightclick", "", "minipop: the minipop is not shown\n", {}},
        {Window::Shown,
         "5551234",
         "minipop wave",
         "",
         "minipop: unknown command \"wave\"; \"help\" lists the commands\n",
         {}},
        {Window::Shown,
         "5551234",
         "minipop",
         "",
         "minipop: unknown command \"\"; \"help\" lists the commands\n",
         {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.m_szLine);
        m_minipop.CloseWindow();
        m_clicks.m_clicks.clear();
        m_out.str("");
        m_err.str("");
        Put(c.m_window, c.m_szText);
        m_console.Execute(c.m_szLine);
        EXPECT_EQ(m_out.str(), c.m_szOut);
        EXPECT_EQ(m_err.str(), c.m_szErr);
        EXPECT_EQ(m_clicks.m_clicks, c.m_clicks);
    }
}

TEST_F(HeadlessMinipopTest, ClickedWindowIsGoneAndASecondClickIsRefused) {
    Put(Window::Shown, "5551234");
    m_console.Execute("minipop click");
    m_console.Execute("minipop click");
    EXPECT_EQ(m_clicks.m_clicks, std::vector<std::string>{"left"});
    EXPECT_EQ(m_err.str(), "minipop: the minipop is not shown\n");
    m_console.Execute("minipop show");
    EXPECT_EQ(m_out.str(), "Minipop: closed\n");
}

TEST_F(HeadlessMinipopTest, EveryShowIsAnnouncedWithWhatItShows) {
    m_minipop.ShowWindow();  // no window yet: nothing shown, nothing written
    EXPECT_FALSE(m_minipop.IsVisible());
    Put(Window::Shown, "5551234");
    m_minipop.HideWindow();
    m_minipop.SetText("5559876");
    m_minipop.ShowWindow();
    EXPECT_EQ(m_announced.str(), "Minipop: shown\nText: 5551234\nMinipop: shown\nText: 5559876\n");
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(HeadlessMinipopTest, OpeningGivesAFreshHiddenWindow) {
    Put(Window::Shown, "5551234");
    m_minipop.CloseWindow();
    m_minipop.OpenWindow(m_clicks);
    EXPECT_TRUE(m_minipop.IsOpen());
    EXPECT_FALSE(m_minipop.IsVisible());
    EXPECT_EQ(m_minipop.Text(), "");
}

TEST(HeadlessMinipopConsoleTest, WithoutAMinipopItsCommandsAreRefusedAndHelpListsThem) {
    test::TempEnvironment env;
    test::FakeMainLoop loop;
    std::ostringstream out;
    std::ostringstream err;
    CHeadlessMainWindow window{out};
    CHeadlessMinipop minipop;
    struct : ICommandTarget {
        void OnCommand(int, int) override {}
        void OnSessionEnd() override {}
        void OnTrayDoubleClick() override {}
    } target;
    CHeadlessTrayIcon tray;
    CHeadlessConsole console(loop, target, nullptr, window, tray, -1, out, err);
    console.Execute("minipop show");
    EXPECT_EQ(err.str(), "minipop: there is no minipop in this front end\n");
    EXPECT_EQ(out.str(), "");

    const std::string help = CHeadlessConsole::HelpText({});
    for (const char* command : {"minipop show", "minipop click", "minipop rightclick"}) {
        EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace kova
