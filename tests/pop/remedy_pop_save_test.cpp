// Saving the popped form ("saveformonpop") over whole calls against the stand-in: each call's
// data goes into that call's own entry, the saved form's window is closed and its entry opened
// once, also when the frame shows no form area, and closing earlier forms saves their changes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pop/remedy_pop.h"
#include "remedy_pop_fixture.h"

namespace kova::test {
namespace {

const std::string kTime = "18/12/2026 10:00:00";

// Caller id and time written only when a call is hung up, and the form saved.
std::string PopOnlyOnHangUpEntries() {
    return kFieldItems + "saveformonpop=1,dropcallerid=1,droptimestamp=1,";
}

// The Entries1 text kova-server sends with its demo configuration, newformnewcall switched off.
std::string DemoEntriesWithoutNewFormNewCall() {
    std::ifstream file(KOVA_DEMO_CONFIG);
    std::string line;
    while (std::getline(file, line)) {
        const std::string key = "Entries1 = ";
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        std::string text = "Entries1=" + line.substr(key.size());
        const std::string on = "newformnewcall=1,";
        const std::size_t at = text.find(on);
        EXPECT_NE(at, std::string::npos) << text;
        if (at != std::string::npos) {
            text.replace(at, on.size(), "newformnewcall=0,");
        }
        return text;
    }
    ADD_FAILURE() << "no Entries1 line in " << KOVA_DEMO_CONFIG;
    return {};
}

struct CallSequence {
    const char* name;
    std::function<std::string()> configuration;
    std::string form;
    std::string callerField;
    std::vector<int> states;  // the pops of one call, in order; the last one ends it
    friend void PrintTo(const CallSequence& c, std::ostream* os) { *os << c.name; }
};

class CallSequenceTest : public RemedyPopTest, public ::testing::WithParamInterface<CallSequence> {
  protected:
    // One call's pops, then its end as the event handling does it.
    void Call(const std::string& callId, const std::string& caller) {
        for (const int state : GetParam().states) {
            CPopCall call = TestCall(state, caller);
            call.m_strDN = call.m_strCalledId = "201";
            call.m_strCallId = callId;
            call.m_strTimeStamp = kTime;
            call.m_strAgentId = "5001";
            call.m_strDigits.reset();
            call.m_strNWCallId.reset();
            EXPECT_EQ(Pop().PostToRemedy(call), 0);
        }
        Pop().ForgetEntryId();
    }
};

TEST_P(CallSequenceTest, TheSecondCallGetsItsOwnEntryAndTheFirstStaysAsSaved) {
    const CallSequence& c = GetParam();
    m_configuration.OnPrivateData(c.configuration());
    Call("1", "5550001");
    const auto afterFirst = m_standin->Entries(c.form);
    ASSERT_EQ(afterFirst.size(), 1u);
    EXPECT_EQ(afterFirst[0].m_fields.at(c.callerField), "5550001");

    Call("2", "5550002");
    const auto entries = m_standin->Entries(c.form);
    ASSERT_EQ(entries.size(), 2u) << m_standin->DescribeReport();
    EXPECT_EQ(entries[0].m_strEntryId, afterFirst[0].m_strEntryId);
    EXPECT_EQ(entries[0].m_fields, afterFirst[0].m_fields);
    EXPECT_EQ(entries[1].m_fields.at(c.callerField), "5550002");
    EXPECT_TRUE(Logged("EntryID: " + entries[1].m_strEntryId));
    // The second call's later pops went into its own entry: one form window is left, its own.
    const auto windows = m_standin->Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].m_strEntryId, entries[1].m_strEntryId);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallSequenceTest,
                         ::testing::Values(CallSequence{"PopOnlyOnHangUp",
                                                        PopOnlyOnHangUpEntries,
                                                        "Case Log",
                                                        "f_caller",
                                                        {PopCleared}},
                                           CallSequence{"DemoWithoutNewFormNewCall",
                                                        DemoEntriesWithoutNewFormNewCall,
                                                        "HPD:Case Log",
                                                        "536870915",
                                                        {PopAlerting, PopConnected, PopCleared}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RemedyPopTest, ASavedFormsWindowIsClosedAndItsEntryOpenedOnceWithoutAFormArea) {
    Configure("saveformonpop=1,alertcallerid=1,");
    m_standin->RemoveFormArea();
    EXPECT_EQ(Alert(), 0);
    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Count("close"), 1);
    EXPECT_EQ(Count("load"), 1);
    const auto windows = m_standin->Windows();
    ASSERT_EQ(windows.size(), 1u) << m_standin->DescribeReport();
    EXPECT_EQ(windows[0].m_strEntryId, entries[0].m_strEntryId);
}

TEST_F(RemedyPopTest, WithoutAFormAreaAnotherFormOfTheSameNameIsNeverClosedInstead) {
    Configure("saveformonpop=1,alertcallerid=1,");
    const RemedyWindow othersUnsaved = OpenByHand("Case Log");
    m_standin->RemoveFormArea();
    EXPECT_EQ(Alert(), 0);  // a new call: a new form of its own
    ASSERT_EQ(m_standin->Entries("Case Log").size(), 1u);
    EXPECT_NE(WindowView(othersUnsaved), nullptr);
    // Which of the two is the saved one cannot be told: it stays open, not opened twice.
    EXPECT_EQ(Count("close"), 0);
    EXPECT_EQ(Count("load"), 0);
    EXPECT_EQ(m_standin->Windows().size(), 2u);
    EXPECT_TRUE(Logged("CMainDlg::PostToRemedy - the saved form's window was not found"));
}

TEST_F(RemedyPopTest, ClosingAnEarlierCallsSavedFormSavesItsChangesNotANewEntry) {
    Configure("closeexistingforms=1,saveformonpop=1,alertcallerid=1,");
    EXPECT_EQ(Alert(PopAlerting, "5550001"), 0);
    Pop().ForgetEntryId();
    EXPECT_EQ(Alert(PopAlerting, "5550002"), 0);
    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 2u) << m_standin->DescribeReport();
    EXPECT_EQ(entries[0].m_fields.at("f_caller"), "5550001");
    EXPECT_EQ(entries[0].m_fields.at("f_dropts"), kTime);
    EXPECT_EQ(entries[1].m_fields.at("f_caller"), "5550002");
    EXPECT_EQ(entries[1].m_fields.count("f_dropts"), 0u);
}

}  // namespace
}  // namespace kova::test
