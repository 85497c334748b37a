// What either thick pop does when the desktop client's automation throws: the pop says so in
// the log, answers 0 and holds nothing of the client afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "pop/remedy_pop.h"
#include "remedy_pop_fixture.h"

namespace kova::test {
namespace {

// The stand-in's installation, but asking for the running client throws.
class ThrowingInstallation : public IRemedyUserInstallation {
  public:
    explicit ThrowingInstallation(IRemedyUserInstallation& real) : m_real(real) {}
    bool IsInstalled() override { return m_real.IsInstalled(); }
    ComResult GetRunningApplication(std::unique_ptr<IRemedyApplication>&) override {
        throw std::runtime_error("automation failed");
    }
    ComResult CreateApplication(std::unique_ptr<IRemedyApplication>& application) override {
        return m_real.CreateApplication(application);
    }

  private:
    IRemedyUserInstallation& m_real;
};

struct UnexpectedCase {
    const char* m_szName;
    bool m_bCallInfo;  // the call-information post, else the pop of a ringing call
};

class RemedyPopUnexpectedTest : public RemedyPopTest,
                                public ::testing::WithParamInterface<UnexpectedCase> {};

TEST_P(RemedyPopUnexpectedTest, IsLoggedAndAnswersZero) {
    Configure("alertcallerid=1,");
    const CRemedyUserPorts real = m_standin->Ports();
    ThrowingInstallation throwing(real.m_installation);
    CRemedyPop pop(
        CRemedyUserPorts{throwing, real.m_windowFinder, real.m_formWindows, real.m_foreground},
        m_notices, m_loop, m_dialogs, m_configuration, m_lineState, m_calls);
    EXPECT_EQ(
        GetParam().m_bCallInfo ? pop.PostCallInfoThick("call info") : pop.PostToRemedy(TestCall()),
        0);
    const std::string log = Log();
    const std::string line = "CMainDlg::PostToRemedy.  Unexpected exception";
    const auto at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;  // once
    EXPECT_EQ(m_standin->LiveObjects(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPops, RemedyPopUnexpectedTest,
                         ::testing::Values(UnexpectedCase{"Pop", false},
                                           UnexpectedCase{"CallInfo", true}),
                         [](const auto& testParam) {
                             return std::string(testParam.param.m_szName);
                         });

}  // namespace
}  // namespace kova::test
