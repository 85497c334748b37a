// The stand-in's fields and entries: writing and reading by field id, saving as a new entry
// (ids, field 1), saving changes, and loading an entry into a new window.
#include <gtest/gtest.h>

#include "adapters/remedy_standin/remedy_standin.h"
#include "remedy_standin_fixture.h"

namespace kova::test {
namespace {

TEST_F(RemedyStandinTest, FieldsAreCreatedOnFirstWriteAndBelongToTheirWindow) {
    auto application = Attach();
    auto first = Open(*application);
    auto second = Open(*application);
    EXPECT_EQ(Read(*first, "536870913"), "");
    ASSERT_EQ(Write(*first, "536870913", "555-1234"), kComOk);
    ASSERT_EQ(Write(*first, "536870913", "555-9999"), kComOk);
    EXPECT_EQ(Read(*first, "536870913"), "555-9999");
    EXPECT_EQ(Read(*second, "536870913"), "");
    EXPECT_EQ((m_standin->Windows()[0].m_fields), (StandinFields{{"536870913", "555-9999"}}));

    std::unique_ptr<IRemedyField> field;
    EXPECT_EQ(first->GetField("", field), kComFail);
    m_standin->RefuseField("Status");
    EXPECT_EQ(first->GetField("Status", field), kComFail);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(first->GiveFieldFocus("Status"), kComFail);
    EXPECT_EQ(first->GiveFieldFocus("536870913"), kComOk);
    EXPECT_EQ(m_standin->Windows()[0].m_strFocusField, "536870913");

    // A field object outliving its window answers kComFail.
    ASSERT_EQ(second->GetField("7", field), kComOk);
    m_standin->CloseWindow(m_standin->Windows()[1].m_hWindow);
    EXPECT_EQ(field->PutValue("x"), kComFail);
}

TEST_F(RemedyStandinTest, SavingANewFormGivesItAnEntryIdInFieldOneAndModifyMode) {
    auto application = Attach();
    auto first = Open(*application);
    ASSERT_EQ(Write(*first, "7", "555"), kComOk);
    std::string firstId;
    ASSERT_EQ(first->SaveAsNewEntry(firstId), kComOk);
    EXPECT_EQ(firstId, "000000000000001");
    EXPECT_EQ(Titles(), std::vector<std::string>{"Case Log - Modify"});

    std::unique_ptr<IRemedyField> entryIdField;
    ASSERT_EQ(first->GetFieldByNumber(1, entryIdField), kComOk);
    std::string shown;
    EXPECT_EQ(entryIdField->GetValue(shown), kComOk);
    EXPECT_EQ(shown, firstId);
    EXPECT_EQ(entryIdField->PutValue("000000000000009"), kComFail);  // the client's own field

    auto second = Open(*application);
    std::string secondId;
    ASSERT_EQ(second->SaveAsNewEntry(secondId), kComOk);
    EXPECT_EQ(secondId, "000000000000002");
    auto other = Open(*application, "Contacts");
    std::string otherId;
    ASSERT_EQ(other->SaveAsNewEntry(otherId), kComOk);
    EXPECT_EQ(otherId, "000000000000001");  // ids count per form

    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_strEntryId, firstId);
    EXPECT_EQ(entries[0].m_fields, (StandinFields{{"1", firstId}, {"7", "555"}}));
}

TEST_F(RemedyStandinTest, SavingAsANewEntryInAnyModeLeavesTheShownEntryAsItWasSaved) {
    auto application = Attach();
    const std::string seeded = m_standin->SeedEntry("Case Log", {{"7", "555"}, {"8", "kept"}});
    auto loaded = Load(*application, seeded);
    ASSERT_EQ(Write(*loaded, "7", "777"), kComOk);
    std::string id;
    ASSERT_EQ(loaded->SaveAsNewEntry(id), kComOk);
    EXPECT_EQ(id, "000000000000002");
    EXPECT_EQ(Read(*loaded, "1"), id);  // the window now shows the new entry
    auto search = Open(*application, "Case Log", 2);
    ASSERT_EQ(Write(*search, "7", "888"), kComOk);
    std::string searchId;
    ASSERT_EQ(search->SaveAsNewEntry(searchId), kComOk);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Case Log - Modify", "Case Log - Modify"}));

    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].m_fields, (StandinFields{{"1", seeded}, {"7", "555"}, {"8", "kept"}}));
    EXPECT_EQ(entries[1].m_fields, (StandinFields{{"1", id}, {"7", "777"}, {"8", "kept"}}));
    EXPECT_EQ(entries[2].m_fields, (StandinFields{{"1", searchId}, {"7", "888"}}));
}

TEST_F(RemedyStandinTest, SaveChangesUpdatesTheEntryTheWindowShows) {
    auto application = Attach();
    auto fresh = Open(*application);
    EXPECT_EQ(fresh->SaveChanges(), kComFail);  // nothing saved yet to change
    const std::string id = m_standin->SeedEntry("Case Log", {{"7", "555"}, {"8", "old"}});

    auto loaded = Load(*application, id);
    ASSERT_EQ(Write(*loaded, "8", "new"), kComOk);
    ASSERT_EQ(Write(*loaded, "9", "added"), kComOk);
    EXPECT_EQ(m_standin->Entries("Case Log")[0].m_fields.at("8"), "old");  // not saved yet
    ASSERT_EQ(loaded->SaveChanges(), kComOk);
    EXPECT_EQ(m_standin->Entries("Case Log")[0].m_fields,
              (StandinFields{{"1", id}, {"7", "555"}, {"8", "new"}, {"9", "added"}}));
    EXPECT_EQ(Events("save changes"),
              std::vector<std::string>{"save changes \"Case Log - Modify\" = " + id});
}

TEST_F(RemedyStandinTest, LoadingAnEntryOpensANewModifyWindowWithItsFields) {
    auto application = Attach();
    const std::string id = m_standin->SeedEntry("Case Log", {{"7", "555"}});
    auto newForm = Open(*application);
    auto loaded = Load(*application, id);
    auto again = Load(*application, id);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Case Log - New", "Case Log - Modify",
                                                  "Case Log - Modify"}));
    EXPECT_EQ(m_standin->ActiveWindow(), m_standin->Windows()[2].m_hWindow);
    EXPECT_EQ(Read(*loaded, "7"), "555");
    EXPECT_EQ(Read(*loaded, "1"), id);
    EXPECT_EQ(m_standin->Windows()[1].m_strEntryId, id);

    struct BadLoad {
        const char* m_form;
        const char* m_entryId;
        std::int32_t m_nMode;
    };
    const BadLoad bad[] = {
        {"Case Log", "000000000000002", 4},  // no such entry
        {"Case Log", "", 4},
        {"Contacts", "000000000000001", 4},  // ids belong to their form
        {"Case Log", "000000000000001", 1},  // entries load in mode 4
    };
    for (const BadLoad& b : bad) {
        SCOPED_TRACE(b.m_entryId);
        std::unique_ptr<IRemedyForm> form;
        EXPECT_EQ(application->LoadForm(0, "arserver", b.m_form, b.m_entryId, b.m_nMode, 1, form),
                  kComFail);
        EXPECT_EQ(form, nullptr);
    }
    EXPECT_EQ(m_standin->Windows().size(), 3u);
}

TEST_F(RemedyStandinTest, SaveThatGivesNoIdOrFailsSavesNothing) {
    auto application = Attach();
    auto form = Open(*application);
    ASSERT_EQ(Write(*form, "7", "555"), kComOk);
    m_standin->SetSaveGivesNoId(true);
    std::string id = "stale";
    EXPECT_EQ(form->SaveAsNewEntry(id), kComOk);
    EXPECT_EQ(id, "");
    m_standin->SetSaveGivesNoId(false);
    m_standin->SetFailure(StandinOperation::SaveAsNewEntry, kComFail, 1);
    EXPECT_EQ(form->SaveAsNewEntry(id), kComFail);
    EXPECT_TRUE(m_standin->Entries("Case Log").empty());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Case Log - New"});
    EXPECT_EQ(Read(*form, "7"), "555");  // the data stay in the form

    ASSERT_EQ(form->SaveAsNewEntry(id), kComOk);
    EXPECT_EQ(id, "000000000000001");
}

}  // namespace
}  // namespace kova::test
