// The stand-in's queries over saved entries, the entries seeded for caller lookups, and the
// readable file of saved entries.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "adapters/remedy_standin/remedy_standin.h"
#include "remedy_standin_fixture.h"
#include "support/fifo_trap.h"

namespace kova::test {
namespace {

class RemedyStandinQueryTest : public RemedyStandinTest {
  protected:
    // The matching ids, read the way the caller lookup reads them: count, then by position.
    std::vector<std::string> QueryIds(const std::string& qualification) {
        std::unique_ptr<IRemedyQueryResultList> results;
        EXPECT_EQ(m_form->Query(qualification, results), kComOk);
        std::vector<std::string> ids;
        if (!results) {
            return ids;
        }
        std::int32_t count = -1;
        EXPECT_EQ(results->GetCount(count), kComOk);
        for (std::int32_t position = 1; position <= count; ++position) {
            std::unique_ptr<IRemedyQueryResultEntry> entry;
            EXPECT_EQ(results->GetEntry(position, entry), kComOk);
            std::string id;
            EXPECT_EQ(entry->GetEntryId(id), kComOk);
            ids.push_back(id);
        }
        return ids;
    }

    std::unique_ptr<IRemedyApplication> m_application = Attach();
    std::unique_ptr<IRemedyForm> m_form = Open(*m_application, "Case Log", 2);
};

TEST_F(RemedyStandinQueryTest, QueryFindsTheFormsSavedEntriesHoldingTheValueInOrder) {
    const std::string a = m_standin->SeedEntry("Case Log", {{"101", "555"}});
    m_standin->SeedEntry("Case Log", {{"101", "556"}});
    const std::string c = m_standin->SeedEntry("Case Log", {{"101", "555"}, {"102", "200"}});
    m_standin->SeedEntry("Contacts", {{"101", "555"}});
    const std::string quoted = m_standin->SeedEntry("Case Log", {{"101", "5\"5"}});

    EXPECT_EQ(QueryIds("'101'=\"555\""), (std::vector<std::string>{a, c}));
    EXPECT_EQ(QueryIds("'101'=\"5\"\"5\""), std::vector<std::string>{quoted});
    EXPECT_EQ(QueryIds("'101'=\"55\""), std::vector<std::string>{});
    EXPECT_EQ(QueryIds("'102'=\"555\""), std::vector<std::string>{});
    EXPECT_EQ(Events("query").size(), 4u);
}

TEST_F(RemedyStandinQueryTest, ThreeMatchesPutTheNewestAtThePositionOfTheCount) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(m_standin->SeedEntry("Case Log", {{"101", "555"}}));
    }
    std::unique_ptr<IRemedyQueryResultList> results;
    ASSERT_EQ(m_form->Query("'101'=\"555\"", results), kComOk);
    std::int32_t count = 0;
    ASSERT_EQ(results->GetCount(count), kComOk);
    ASSERT_EQ(count, 3);
    std::unique_ptr<IRemedyQueryResultEntry> entry;
    ASSERT_EQ(results->GetEntry(count, entry), kComOk);
    std::string id;
    EXPECT_EQ(entry->GetEntryId(id), kComOk);
    EXPECT_EQ(id, "000000000000003");
    EXPECT_EQ(results->GetEntry(0, entry), kComFail);
    EXPECT_EQ(results->GetEntry(4, entry), kComFail);
    EXPECT_EQ(entry, nullptr);

    // The list holds what matched when the query ran.
    m_standin->SeedEntry("Case Log", {{"101", "555"}});
    ASSERT_EQ(results->GetCount(count), kComOk);
    EXPECT_EQ(count, 3);
}

TEST_F(RemedyStandinQueryTest, AMalformedQualificationFailsWithNoList) {
    m_standin->SeedEntry("Case Log", {{"101", "555"}});
    for (const char* text : {"'101'=\"555\" OR '1'=\"1\"", "101=555", "'101'=\"5\"55\"", ""}) {
        SCOPED_TRACE(text);
        std::unique_ptr<IRemedyQueryResultList> results;
        EXPECT_EQ(m_form->Query(text, results), kComFail);
        EXPECT_EQ(results, nullptr);
    }
    EXPECT_TRUE(Events("query").empty());
}

TEST_F(RemedyStandinQueryTest, SavedEntriesAreWrittenToAReadablePrivateFile) {
    const std::string path = StandinEntriesFilePath();
    EXPECT_EQ(path, m_env.DataFolder() + "/remedy_standin.txt");
    m_standin->SeedEntry("Case Log", {{"101", "555"}});
    m_standin->SetEntriesFile(path);
    ASSERT_EQ(Write(*Open(*m_application), "8", "never saved"), kComOk);
    auto form = Open(*m_application);
    ASSERT_EQ(Write(*form, "8", "line one\nback\\slash"), kComOk);
    std::string id;
    ASSERT_EQ(form->SaveAsNewEntry(id), kComOk);

    EXPECT_EQ(ReadFile(path),
              "# Entries saved in the Remedy User stand-in\n"
              "[Case Log 000000000000001]\n1=000000000000001\n101=555\n"
              "[Case Log 000000000000002]\n1=000000000000002\n8=line one\\nback\\\\slash\n");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Something planted beside the file, as a FIFO under a name the writer might pick, is never
// opened: the writer neither waits on it nor writes into it.
TEST_F(RemedyStandinQueryTest, AFifoBesideTheFileIsNotWaitedOn) {
    const std::string path = StandinEntriesFilePath();
    CFifoTrap fifo(path + ".new");
    m_standin->SeedEntry("Case Log", {{"101", "555"}});
    EXPECT_TRUE(fifo.RunsWithoutWaiting([&] { m_standin->SetEntriesFile(path); }));
    fifo.OpenReader();
    EXPECT_EQ(fifo.Drain(), "");
    EXPECT_NE(ReadFile(path).find("101=555\n"), std::string::npos);
}

}  // namespace
}  // namespace kova::test
