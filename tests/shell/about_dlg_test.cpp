// The About box: the product text from the version table, "&View Log" opening the log, the
// link opened and then drawn visited (also when the box is opened again), and "&Close".
#include "shell/about_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_dialog_views.h"

namespace kova {
namespace {

// Runs the About box's logic without a window: a fake view keeps the text, the link and the number
// of openings and passes on presses, while a fake opener records what would have been opened. The
// product text is first checked against a small table built by hand. The other tests open the box,
// press a control by its id and compare the view, the opener and the box's own state.
TEST(AboutProductTextTest, NameVersionAndRightsFromTheTable) {
    static constexpr CVersionString strings[] = {{"FileVersion", "3,4,5,0"},
                                                 {"ProductName", "Kova X"}};
    static constexpr CVersionBlock blocks[] = {{"040904B0", strings, 2}};
    constexpr std::uint8_t translation[] = {0x09, 0x04, 0xB0, 0x04};
    const CVersionTable table{translation, 4, blocks, 1};

    const std::string text = AboutProductText(table);
    // Compares everything up to and including the first blank line. Without one, npos + 2 wraps
    // round to 1 and the comparison fails.
    EXPECT_EQ(text.substr(0, text.find("\n\n") + 2), "Kova X\nversion 3,4,5,0\n\n");
    EXPECT_NE(text.find("Copyright"), std::string::npos) << text;
}

class AboutDlgTest : public ::testing::Test {
  protected:
    test::FakeAboutView m_view;
    test::FakeOpener m_opener;
    // Declared last because it is built from the view and the opener above.
    CAboutDlg m_about{m_view, m_opener, "https://help.example/kova", "/home/agent/log.txt"};
};

TEST_F(AboutDlgTest, OpensWithTheProgramsTextAndTheLink) {
    m_about.Open();
    ASSERT_TRUE(m_view.IsOpen());
    EXPECT_EQ(m_view.m_strText, AboutProductText(ProgramVersionTable()));
    // rfind from position 0 can match only at the start, so this is a "starts with" check.
    EXPECT_EQ(m_view.m_strText.rfind("Kova4Remedy\nversion ", 0), 0u) << m_view.m_strText;
    EXPECT_EQ(m_view.m_strLink, "https://help.example/kova");
    EXPECT_FALSE(m_view.m_bLinkVisited);
}

TEST_F(AboutDlgTest, ViewLogOpensTheLogAndKeepsTheBoxOpen) {
    m_about.Open();
    m_view.Press(AboutViewLog);
    EXPECT_EQ(m_opener.m_opened, (std::vector<std::string>{"/home/agent/log.txt"}));
    EXPECT_TRUE(m_about.IsOpen());
}

TEST_F(AboutDlgTest, TheLinkOpensItsAddressAndStaysVisited) {
    m_about.Open();
    m_view.Press(AboutLink);
    EXPECT_EQ(m_opener.m_opened, (std::vector<std::string>{"https://help.example/kova"}));
    EXPECT_TRUE(m_view.m_bLinkVisited);
    EXPECT_TRUE(m_about.IsLinkVisited());

    m_view.Press(AboutClose);
    EXPECT_FALSE(m_about.IsOpen());
    EXPECT_FALSE(m_view.IsOpen());
    // The same object is opened again, so the visited mark has to come from what it remembered and
    // be given to the view anew.
    m_about.Open();
    EXPECT_EQ(m_view.m_nOpenCount, 2);
    EXPECT_TRUE(m_view.m_bLinkVisited);
}

}  // namespace
}  // namespace kova
