// The stand-in's report: what a pop did where, in order, readable while the pop runs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "adapters/remedy_standin/remedy_standin.h"
#include "remedy_standin_fixture.h"
#include "support/wait_for.h"

namespace kova::test {
namespace {

TEST_F(RemedyStandinTest, ReportListsEachEffectiveRequestWithItsFormWindowFieldAndValue) {
    auto application = Attach();
    auto form = Open(*application);
    const RemedyWindow newWindow = m_standin->Windows()[0].m_hWindow;
    ASSERT_EQ(form->BringForward(), kComOk);
    ASSERT_EQ(Write(*form, "7", "555"), kComOk);
    ASSERT_EQ(form->GiveFieldFocus("7"), kComOk);
    std::string id;
    ASSERT_EQ(form->SaveAsNewEntry(id), kComOk);
    m_standin->CloseWindow(newWindow);
    auto loaded = Load(*application, id);
    const RemedyWindow loadedWindow = m_standin->Windows()[0].m_hWindow;
    m_standin->ActivateFormWindow(m_standin->FindFormArea(m_standin->FindFrameWindow()),
                                  loadedWindow);
    ASSERT_EQ(Write(*loaded, "1", "refused"), kComFail);  // refused requests leave no event

    const std::string n = "Case Log - New", m = "Case Log - Modify";
    const std::vector<CStandinEvent> expected = {
        {"open", "Case Log", n, newWindow, "", ""},
        {"bring forward", "Case Log", n, newWindow, "", ""},
        {"write", "Case Log", n, newWindow, "7", "555"},
        {"focus", "Case Log", n, newWindow, "7", ""},
        {"save new", "Case Log", m, newWindow, "", "000000000000001"},
        {"close", "Case Log", m, newWindow, "", ""},
        {"load", "Case Log", m, loadedWindow, "", "000000000000001"},
        {"activate", "Case Log", m, loadedWindow, "", ""},
    };
    EXPECT_EQ(m_standin->Report(), expected);
    EXPECT_EQ(FormatStandinEvent(expected[2]), "write \"Case Log - New\" field 7 = 555");

    const std::string described = m_standin->DescribeReport();
    EXPECT_NE(described.find("window \"Case Log - Modify\" (active)\n  1 = 000000000000001\n"
                             "  7 = 555\n"),
              std::string::npos)
        << described;
}

TEST_F(RemedyStandinTest, ATestThreadReadsTheReportWhileThePopWrites) {
    constexpr int kWrites = 200;
    std::atomic<bool> seenAll{false};
    std::thread reader([&] {
        seenAll = WaitFor([&] {
            (void)m_standin->DescribeReport();
            (void)m_standin->Windows();
            return m_standin->Report().size() == kWrites + 1;
        });
    });
    auto application = Attach();
    auto form = Open(*application);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(Write(*form, std::to_string(i + 2), "v"), kComOk);
    }
    reader.join();
    EXPECT_TRUE(seenAll);
}

}  // namespace
}  // namespace kova::test
