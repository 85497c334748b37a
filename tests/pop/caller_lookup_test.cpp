// The caller lookup: the qualification, refused field ids, the query's outcomes and notices.
#include "pop/caller_lookup.h"

#include <gtest/gtest.h>

#include "remedy_pop_fixture.h"

namespace kova::test {
namespace {

TEST(QualificationTest, QuotesTheFieldAndTheNumber) {
    // Quotes in the number are doubled, so 55"5 becomes "55""5", and an empty number still gives a
    // search. A field with a single quote or a control character gives nullopt. The explicit
    // length 3 keeps the NUL in its string.
    const struct {
        std::string field, number;
        std::optional<std::string> qualification;
    } cases[] = {
        {"101", "555", "'101'=\"555\""},
        {"101", "55\"5", "'101'=\"55\"\"5\""},
        {"101", "\"", "'101'=\"\"\"\""},
        {"101", "", "'101'=\"\""},
        {"Phone Number", "555 12", "'Phone Number'=\"555 12\""},
        {"10'1", "555", std::nullopt},
        {"101\n", "555", std::nullopt},
        {std::string("1\0"
                     "1",
                     3),
         "555", std::nullopt},
        {"10\x7f", "555", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildQualification(c.field, c.number), c.qualification) << c.field;
    }
}

class CallerLookupTest : public RemedyPopTest {
  protected:
    void Lookup(const std::string& caller, const std::string& called) {
        CRemedyAutomation automation(m_standin->Ports(), m_notices, m_loop, m_dialogs,
                                     m_configuration, m_lineState);
        CRemedySession session;
        ASSERT_EQ(automation.AttachRemedyUser(session), kComOk);
        std::unique_ptr<IRemedyForm> form;
        ASSERT_TRUE(automation.OpenNewForm(session, form));
        m_nLoadsBefore = Count("load");
        Remedy4Fields(automation, session, *form, caller, called);
    }
    std::string LastQuery() const {
        std::string value;
        for (const CStandinEvent& event : m_standin->Report()) {
            if (event.m_strWhat == "query") {
                value = event.m_strValue;
            }
        }
        return value;
    }
    int m_nLoadsBefore = 0;
};

TEST_F(CallerLookupTest, CalledIdFieldServesWhenNoCallerIdFieldIsSet) {
    m_configuration.OnPrivateData("Entries1RemedyServer=s,Form=Case Log,calledid=102,");
    const std::string id = m_standin->SeedEntry("Case Log", {{"102", "4001"}});
    Lookup("555", "4001");
    // The called number 4001 is searched, not the caller's 555.
    EXPECT_EQ(LastQuery(), "'102'=\"4001\"");
    EXPECT_EQ(Count("load") - m_nLoadsBefore, 1);
    EXPECT_EQ(m_standin->Windows().back().m_strEntryId, id);
    EXPECT_EQ(Count("write"), 0);
}

TEST_F(CallerLookupTest, NoMatchLogsTheQualificationAndNoticesForFiveSeconds) {
    Configure("");
    m_standin->SeedEntry("Case Log", {{"f_caller", "999"}});
    Lookup("555", "4001");
    EXPECT_TRUE(Logged("'f_caller'=\"555\"\r\n"));
    const auto notices = m_notices.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_strText, "No records matching this telephone number");
    EXPECT_EQ(notices[0].m_titles.at(0), "Kova, time remaining: 5");
    // Without a match the new form stays as it was, with no entry loaded.
    EXPECT_EQ(Count("load"), m_nLoadsBefore);
}

TEST_F(CallerLookupTest, FailedQueryLogsAndNotices) {
    Configure("");
    m_standin->SetFailure(StandinOperation::Query, kComFail, 1);
    Lookup("555", "4001");
    EXPECT_TRUE(Logged("CMainDlg::Remedy4Fields - Query failed"));
    ASSERT_EQ(m_notices.Notices().size(), 1u);
    EXPECT_EQ(m_notices.Notices()[0].m_strText, "Remedy CallerID lookup failed");
}

TEST_F(CallerLookupTest, FieldIdWithAQuoteIsRefusedWithoutALookup) {
    m_configuration.OnPrivateData("Entries1RemedyServer=s,Form=Case Log,callerid=1' OR '1,");
    Lookup("555", "4001");
    // The refusal comes before any query is sent, and it is only logged: the user gets no notice.
    EXPECT_EQ(Count("query"), 0);
    EXPECT_TRUE(Logged("CMainDlg::Remedy4Fields - search field id refused, no lookup"));
    EXPECT_TRUE(m_notices.Notices().empty());
}

}  // namespace
}  // namespace kova::test
