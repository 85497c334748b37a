// The stand-in's screen: what a front end that draws its windows is shown as a form is opened,
// written, saved, focused and closed, the show and foreground requests, and no screen at all.
#include <gtest/gtest.h>

#include <utility>

#include "adapters/remedy_standin/remedy_standin.h"
#include "remedy_standin_fixture.h"
#include "support/fake_remedy_user_screen.h"

namespace kova::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

class RemedyStandinScreenTest : public RemedyStandinTest {
  protected:
    FakeRemedyUserScreen m_screen;
};

TEST_F(RemedyStandinScreenTest, TheScreenFollowsEveryChangeOfAFormAsItHappens) {
    m_standin->SetScreen(&m_screen);
    ASSERT_EQ(m_screen.m_states.size(), 1u);  // what there is, at once
    EXPECT_EQ(m_screen.Last().m_hFrame, m_standin->FindFrameWindow());
    EXPECT_EQ(m_screen.Last().m_strFrameTitle, "Remedy User");
    EXPECT_TRUE(m_screen.Last().m_windows.empty());

    auto application = Attach();
    auto form = Open(*application);
    ASSERT_EQ(m_screen.Last().m_windows.size(), 1u);
    const RemedyWindow window = m_screen.Last().m_windows[0].m_hWindow;
    EXPECT_EQ(m_screen.Last().m_windows[0].m_strTitle, "Case Log - New");
    EXPECT_EQ(m_screen.Last().m_hActive, window);

    // Each write is shown before the next; numeric ids in their order, names after them.
    const std::vector<std::pair<std::string, Fields>> writes = {
        {"536870915", {{"536870915", "<b>5551234</b>"}}},
        {"Status", {{"536870915", "<b>5551234</b>"}, {"Status", "<b>5551234</b>"}}},
        {"7",
         {{"7", "<b>5551234</b>"}, {"536870915", "<b>5551234</b>"}, {"Status", "<b>5551234</b>"}}},
    };
    for (const auto& [field, shown] : writes) {
        ASSERT_EQ(Write(*form, field, "<b>5551234</b>"), kComOk);
        EXPECT_EQ(m_screen.Last().m_windows[0].m_fields, shown) << field;
    }
    ASSERT_EQ(form->GiveFieldFocus("7"), kComOk);
    EXPECT_EQ(m_screen.Last().m_windows[0].m_strFocusField, "7");

    // Reading and asking change nothing on screen.
    const std::size_t shownStates = m_screen.m_states.size();
    EXPECT_EQ(Read(*form, "7"), "<b>5551234</b>");
    EXPECT_EQ(Name(*form), "Case Log");
    EXPECT_EQ(m_screen.m_states.size(), shownStates);

    std::string entryId;
    ASSERT_EQ(form->SaveAsNewEntry(entryId), kComOk);
    EXPECT_EQ(m_screen.Last().m_windows[0].m_strTitle, "Case Log - Modify");
    EXPECT_EQ(m_screen.Last().m_windows[0].m_strEntryId, entryId);
    EXPECT_EQ(m_screen.Last().m_windows[0].m_fields.size(), 3u);  // field 1 is the entry id

    auto loaded = Load(*application, entryId);
    ASSERT_EQ(m_screen.Last().m_windows.size(), 2u);
    EXPECT_EQ(m_screen.Last().m_windows[1].m_strEntryId, entryId);
    EXPECT_EQ(m_screen.Last().m_hActive, m_screen.Last().m_windows[1].m_hWindow);

    m_standin->CloseWindow(m_screen.Last().m_windows[1].m_hWindow);
    ASSERT_EQ(m_screen.Last().m_windows.size(), 1u);
    EXPECT_EQ(m_screen.Last().m_hActive, window);
    m_standin->DestroyFormWindow(m_standin->FindFormArea(m_standin->FindFrameWindow()), window);
    EXPECT_TRUE(m_screen.Last().m_windows.empty());
    EXPECT_EQ(m_screen.Last().m_hActive, kNoRemedyWindow);
}

TEST_F(RemedyStandinScreenTest, ShowAndForegroundRequestsReachTheScreen) {
    m_standin->SetScreen(&m_screen);
    const RemedyWindow frame = m_standin->FindFrameWindow();
    m_standin->SetForegroundWindow(frame);
    m_standin->ShowWindow(frame, IRemedyForeground::ShowRestore);
    m_standin->ShowWindow(frame, IRemedyForeground::ShowAsIs);
    m_standin->ShowWindow(frame + 1000, IRemedyForeground::ShowAsIs);  // no such window
    EXPECT_EQ(m_screen.m_requests,
              (std::vector<std::string>{"foreground " + std::to_string(frame),
                                        "show " + std::to_string(frame) + " 9",
                                        "show " + std::to_string(frame) + " 5"}));
}

TEST_F(RemedyStandinScreenTest, AStartedDesktopClientShowsItsFrame) {
    m_standin = CRemedyStandin::Create(RemedyStandinStart::NotRunning);
    m_standin->SetScreen(&m_screen);
    EXPECT_EQ(m_screen.Last().m_hFrame, kNoRemedyWindow);
    std::unique_ptr<IRemedyApplication> application;
    ASSERT_EQ(m_standin->CreateApplication(application), kComOk);
    EXPECT_NE(m_screen.Last().m_hFrame, kNoRemedyWindow);
    EXPECT_EQ(m_screen.Last().m_hFrame, m_standin->FindFrameWindow());
}

TEST_F(RemedyStandinScreenTest, AScreenTakenAwayHearsNothingMore) {
    m_standin->SetScreen(&m_screen);
    m_standin->SetScreen(nullptr);
    auto application = Attach();
    auto form = Open(*application);
    ASSERT_EQ(Write(*form, "7", "555"), kComOk);
    m_standin->ShowWindow(m_standin->FindFrameWindow(), IRemedyForeground::ShowAsIs);
    EXPECT_EQ(m_screen.m_states.size(), 1u);
    EXPECT_TRUE(m_screen.m_requests.empty());
    EXPECT_EQ(Events("write"), std::vector<std::string>{"write \"Case Log - New\" field 7 = 555"});
}

}  // namespace
}  // namespace kova::test
