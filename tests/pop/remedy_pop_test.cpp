// The full pop and the call-information post against the stand-in: the slot table, the form
// choice, closing earlier forms, saving, autosearch, restoring the active window, the results.
#include "pop/remedy_pop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "remedy_pop_fixture.h"

namespace kova::test {
namespace {

const std::string kTime = "18/12/2026 10:00:00";

// --- The slot table

struct SlotCase {
    // Becomes the test's name suffix, so it has to be unique in the table and hold characters
    // googletest accepts in a name.
    const char* name;
    int state;
    // Appended to the shared field items, which already give an id for each field; the flags
    // decide which of those ids reach a slot.
    std::string flags;
    CPopSlots slots;
};

// Builds the expected slots from short names through pointers to members, so a case lists just the
// slots it wants set and the others keep their default. Slots({{"dn", "f_dn"}}) sets m_strThisDN
// and nothing else.
CPopSlots Slots(std::map<std::string, std::string> set) {
    CPopSlots slots;
    const std::map<std::string, std::string CPopSlots::*> members = {
        {"dn", &CPopSlots::m_strThisDN},         {"focus", &CPopSlots::m_strSetFocus},
        {"callid", &CPopSlots::m_strCallId},     {"caller", &CPopSlots::m_strCallerId},
        {"called", &CPopSlots::m_strCalledId},   {"time", &CPopSlots::m_strTimestamp},
        {"userdata", &CPopSlots::m_strUserData}, {"agent", &CPopSlots::m_strAgentId},
        {"digits", &CPopSlots::m_strDigits},     {"direction", &CPopSlots::m_strDirection},
        {"nwcid", &CPopSlots::m_strNWCallId}};
    for (const auto& [name, value] : set) {
        // at() throws on a name missing from the table, so a misspelt slot fails the test instead
        // of being compared as if it were unset.
        slots.*members.at(name) = value;
    }
    return slots;
}

class SlotTableTest : public ::testing::TestWithParam<SlotCase> {};

// Goes from configuration text through the parser to FillSlots without a client, so a failing case
// points at the parsing or the table, not at a form.
TEST_P(SlotTableTest, StateAndFlagsGiveTheSlots) {
    CPopSettings settings;
    settings.ParseCustomSettings(kFieldItems + GetParam().flags, ClientThick);
    EXPECT_EQ(FillSlots(GetParam().state, settings), GetParam().slots);
}

// A state reads the flags with its own prefix. The time slot is shared, but its field id depends
// on the state: f_alertts when alerting, f_dropts when cleared, f_divertts when diverted, f_initts
// when initiated. One flag can fill two slots: answerdirection=1 gives f_direction and also
// f_nwcid, though no flag for the network call id is set. A state outside the known ones, such as
// 7, fills nothing.
INSTANTIATE_TEST_SUITE_P(
    States, SlotTableTest,
    ::testing::Values(
        SlotCase{"AlertingData", PopAlerting,
                 "alertthisdn=1,alertcallerid=1,alerttimestamp=1,alertdigits=1,alertnwcid=1,",
                 Slots({{"dn", "f_dn"},
                        {"caller", "f_caller"},
                        {"time", "f_alertts"},
                        {"digits", "f_digits"},
                        {"nwcid", "f_nwcid"}})},
        SlotCase{"ConnectedDirectionAlsoSwitchesNetworkCallId", PopConnected,
                 "answerdirection=1,answersetfocus=1,answerdigits=1,",
                 Slots({{"direction", "f_direction"},
                        {"nwcid", "f_nwcid"},
                        {"focus", "f_focus"},
                        {"digits", "f_digits"}})},
        SlotCase{
            "ClearedUsesTheDropTimeField", PopCleared,
            "droptimestamp=1,dropdirection=1,dropcallid=1,",
            Slots({{"time", "f_dropts"}, {"direction", "f_direction"}, {"callid", "f_callid"}})},
        SlotCase{"Diverted", PopDiverted, "diverttimestamp=1,divertuserdata=1,divertagentid=1,",
                 Slots({{"time", "f_divertts"}, {"userdata", "f_userdata"}, {"agent", "f_agent"}})},
        SlotCase{"Initiated", PopInitiated, "inittimestamp=1,initcalledid=1,initthisdn=1,",
                 Slots({{"time", "f_initts"}, {"called", "f_called"}, {"dn", "f_dn"}})},
        SlotCase{"OtherStatesFlagsDoNotCount", PopConnected,
                 "alertthisdn=1,alertcallerid=1,dropcallid=1,", Slots({})},
        SlotCase{"UnknownState", 7, "alertthisdn=1,", Slots({})}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A plain TEST may share the name SlotTableTest, because the parameterised cases are registered
// under States/SlotTableTest and the two fixture classes do not meet in one suite.
TEST(SlotTableTest, FlagWithoutFieldIdLeavesTheSlotEmpty) {
    CPopSettings settings;
    settings.ParseCustomSettings(kFieldItems + "alertcallerid=1,alertagentid=1,", ClientThick);
    // The shared items always give a caller field, so the id is removed after parsing to leave a
    // flag that is on without a field. The agent flag stays complete, to show that the gap does
    // not stop the other slots.
    settings.m_strCallerIdField.clear();
    EXPECT_EQ(FillSlots(PopAlerting, settings), Slots({{"agent", "f_agent"}}));
}

// --- The form choice

enum class Scene { None, Configured, Other, OtherBeforeConfigured };
// Names the window that must receive the write, relative to those the scene opened: none of them,
// the last one opened, or the first one opened, which another form covers. The last two differ
// only in a scene with two windows.
enum class Target { NewForm, ActiveForm, ConfiguredBehind };

// One situation for the form choice. State, number of calls, open windows and flags decide
// together, so a new rule needs cases that change one of them at a time.
struct ChoiceCase {
    const char* name;
    int state;
    // Includes the call being popped: 1 means that it is alone, 2 that another call is already
    // there.
    int calls;
    Scene scene;
    std::string flags;
    Target target;
};

// Indexed by the pop state, so the order must follow the values of the state constants. A state
// added to the form choice table needs its prefix here, or the lookup reads past the end.
const char* const kStatePrefix[] = {"alert", "answer", "drop", "divert", "init"};

// Takes WithParamInterface instead of TestWithParam because RemedyPopTest already derives from
// testing::Test, and a second Test base would be ambiguous.
class FormChoiceTest : public RemedyPopTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Finds the chosen form by looking for the window that was written to, then compares its handle
// with those opened beforehand.
TEST_P(FormChoiceTest, TheRulesPickTheForm) {
    const ChoiceCase& c = GetParam();
    // Switches on the caller id for the state under test, so that each pop has exactly one value
    // to write. For PopConnected the index is 1 and the text added is "answercallerid=1,".
    Configure(c.flags + kStatePrefix[c.state] + "callerid=1,");
    SetCalls(c.calls);
    std::vector<RemedyWindow> before;
    switch (c.scene) {
        case Scene::None:
            break;
        case Scene::Configured:
            before.push_back(OpenByHand("Case Log"));
            break;
        case Scene::Other:
            before.push_back(OpenByHand("Contact"));
            break;
        case Scene::OtherBeforeConfigured:
            // The window opened last is the active one, so the configured form is opened first to
            // end up behind Contact.
            before.push_back(OpenByHand("Case Log"));
            before.push_back(OpenByHand("Contact"));
            break;
    }
    EXPECT_EQ(Alert(c.state), 0);
    const std::vector<RemedyWindow> written = WrittenWindows();
    ASSERT_EQ(written.size(), 1u);
    const RemedyWindow window = written[0];
    // Read from the report: a saved form's window is closed by now.
    const auto report = m_standin->Report();
    const auto write = std::find_if(report.begin(), report.end(),
                                    [](const CStandinEvent& e) { return e.m_strWhat == "write"; });
    ASSERT_NE(write, report.end());
    EXPECT_EQ(write->m_strField + "=" + write->m_strValue, "f_caller=5551234");
    switch (c.target) {
        case Target::NewForm:
            EXPECT_EQ(std::count(before.begin(), before.end(), window), 0);
            // The title is the one recorded at the time of the write, so it still reads as a new
            // form even when the pop saved the form afterwards.
            EXPECT_EQ(write->m_strWindow, "Case Log - New");
            break;
        case Target::ActiveForm:
            EXPECT_EQ(window, before.back());
            break;
        case Target::ConfiguredBehind:
            EXPECT_EQ(window, before.front());
            break;
    }
}

// An alerting pop with one call counts as a new call and opens a form, while with two calls it
// reuses the active configured form. A connected pop counts as new only when no alerting flag is
// set, since otherwise the alerting pop already had its form: alertthisdn=1 turns NewForm into
// ActiveForm. Stealth lets a pop write into whatever form is active, but just for the state whose
// prefix it carries.
INSTANTIATE_TEST_SUITE_P(
    Rules, FormChoiceTest,
    ::testing::Values(
        ChoiceCase{"AlertingNewCallOpensNewEvenOverTheConfiguredForm", PopAlerting, 1,
                   Scene::Configured, "", Target::NewForm},
        ChoiceCase{"AlertingWithTwoCallsUsesTheActiveConfiguredForm", PopAlerting, 2,
                   Scene::Configured, "", Target::ActiveForm},
        ChoiceCase{"NewFormNewCallOffUsesTheActiveForm", PopAlerting, 1, Scene::Configured,
                   "newformnewcall=0,", Target::ActiveForm},
        ChoiceCase{"ConnectedAfterAlertingPopIsNoNewCall", PopConnected, 1, Scene::Configured,
                   "alertthisdn=1,", Target::ActiveForm},
        ChoiceCase{"ConnectedWithoutAlertingPopIsANewCall", PopConnected, 1, Scene::Configured, "",
                   Target::NewForm},
        ChoiceCase{"ConnectedSaveFormWithoutEntryOpensNew", PopConnected, 2, Scene::Configured,
                   "saveformonpop=1,", Target::NewForm},
        ChoiceCase{"InitiatedOpensNew", PopInitiated, 1, Scene::Configured, "", Target::NewForm},
        ChoiceCase{"InitiatedStealthUsesTheActiveForm", PopInitiated, 1, Scene::Configured,
                   "initstealth=1,", Target::ActiveForm},
        ChoiceCase{"StealthWritesIntoAnotherForm", PopConnected, 2, Scene::Other,
                   "answerstealth=1,", Target::ActiveForm},
        ChoiceCase{"AnotherFormWithoutStealthOpensNew", PopConnected, 2, Scene::Other, "",
                   Target::NewForm},
        ChoiceCase{"AnotherFormWithoutStealthFindsTheConfiguredForm", PopConnected, 2,
                   Scene::OtherBeforeConfigured, "", Target::ConfiguredBehind},
        ChoiceCase{"StealthOfAnotherStateDoesNotCount", PopConnected, 2,
                   Scene::OtherBeforeConfigured, "alertstealth=1,", Target::ConfiguredBehind},
        ChoiceCase{"ClearedWithNoFormOpensNew", PopCleared, 1, Scene::None, "", Target::NewForm},
        ChoiceCase{"DivertedUsesTheActiveForm", PopDiverted, 1, Scene::Configured, "",
                   Target::ActiveForm}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Sequences

TEST_F(RemedyPopTest, EverySlotEmptyStillOpensAndBringsAFormForward) {
    // The field ids are there but no flag is on, so all slots stay empty. The fixture's single
    // call still makes this a new call, which is why a form opens.
    Configure("");
    EXPECT_EQ(Alert(), 0);
    EXPECT_EQ(Count("open"), 1);
    EXPECT_EQ(Count("bring forward"), 1);
    EXPECT_EQ(Count("write"), 0);
    EXPECT_TRUE(Logged("Remedy This/Target DN option not set for this telephony state"));
    EXPECT_TRUE(Logged("Remedy network call id option not set for this telephony state"));
    EXPECT_TRUE(Logged("New call - opening new form"));
}

TEST_F(RemedyPopTest, FieldsAreWrittenInOrderWithTheRoleTextAndFocus) {
    Configure(
        "alertthisdn=1,alertcallid=1,alertnwcid=1,alertcallerid=1,alertcalledid=1,"
        "alerttimestamp=1,alertuserdata=1,alertagentid=1,alertdigits=1,alertdirection=1,"
        "alertsetfocus=1,");
    EXPECT_EQ(Alert(), 0);
    std::vector<std::string> order;
    for (const CStandinEvent& event : m_standin->Report()) {
        if (event.m_strWhat == "write") {
            order.push_back(event.m_strField + "=" + event.m_strValue);
        }
    }
    // Ten values for eleven flags: the focus flag moves the focus and writes nothing, so it is
    // checked on the window below. The role goes out as text, 2 becoming RoleDestination.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "f_dn=4001", "f_callid=17", "f_nwcid=nw-1", "f_caller=5551234",
                         "f_called=4001", "f_alertts=" + kTime, "f_userdata=ud", "f_agent=agent7",
                         "f_digits=99", "f_direction=RoleDestination"}));
    EXPECT_EQ(m_standin->Windows().back().m_strFocusField, "f_focus");
    EXPECT_TRUE(
        Logged("CMainDlg::PostToRemedy begin, ALERTING, DN: 4001, CallID: 17, CallerID: "
               "5551234, CalledID: 4001, Timestamp: " +
               kTime +
               ", Userdata: ud, AgentID: agent7, role: RoleDestination, Digits: 99, "
               "NWCallID: nw-1"));
}

TEST_F(RemedyPopTest, FullLoggingLinesNeedFullLogging) {
    // The fixture's constructor turns full logging on for the other tests, so it has to be
    // switched off here before the pop.
    m_lineState.SetFullLogging(false);
    Configure("alertcallerid=1,");
    EXPECT_EQ(Alert(), 0);
    EXPECT_FALSE(Logged("CMainDlg::PostToRemedy begin"));
    EXPECT_FALSE(Logged("New call - opening new form"));
    // With just the caller flag set, the other slots would each log such a line, so the shared
    // ending of those lines covers them all.
    EXPECT_FALSE(Logged("option not set"));
}

TEST_F(RemedyPopTest, CloseExistingFormsStampsSavesAndClosesThemFirst) {
    // statuschange gives the value written into the Status field of each form that is closed, here
    // 4.
    Configure("closeexistingforms=1,statuschange=4,alertcallerid=1,");
    const RemedyWindow first = OpenByHand("Case Log");
    const RemedyWindow second = OpenByHand("Case Log");
    const RemedyWindow contact = OpenByHand("Contact");
    EXPECT_EQ(Alert(), 0);
    EXPECT_EQ(WindowView(first), nullptr);
    EXPECT_EQ(WindowView(second), nullptr);
    EXPECT_NE(WindowView(contact), nullptr);
    const auto entries = m_standin->Entries("Case Log");
    // Two entries, not three: saveformonpop is off, so the new call's own form stays unsaved.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) {
        // The drop time stamped on the old forms is the time stamp of the new alerting call.
        EXPECT_EQ(entry.m_fields.at("f_dropts"), kTime);  // "droptimestamp" not needed
        EXPECT_EQ(entry.m_fields.at("Status"), "4");
    }
    // The new call's form comes after the closing.
    const auto windows = m_standin->Windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(Field(windows.back().m_hWindow, "f_caller"), "5551234");
}

TEST_F(RemedyPopTest, CloseExistingFormsOnlyOnAlertingAndWithoutStatusWhenUnset) {
    Configure("closeexistingforms=1,alertcallerid=1,answercallerid=1,");
    const RemedyWindow open = OpenByHand("Case Log");
    // With a second call the connected pop takes the open form instead of a new one, so that form
    // is still the one to be closed by the alerting pop.
    SetCalls(2);
    EXPECT_EQ(Alert(PopConnected), 0);
    EXPECT_NE(WindowView(open), nullptr);
    EXPECT_EQ(Alert(PopAlerting), 0);
    EXPECT_EQ(WindowView(open), nullptr);
    ASSERT_EQ(m_standin->Entries("Case Log").size(), 1u);
    EXPECT_EQ(m_standin->Entries("Case Log")[0].m_fields.count("Status"), 0u);
}

// A form that refuses to close ends the closing but not the pop, which still opens its own form
// and returns 0.
TEST_F(RemedyPopTest, CloseExistingFormsStopsAtAWindowThatWillNotClose) {
    Configure("closeexistingforms=1,alertcallerid=1,");
    const RemedyWindow stubborn = OpenByHand("Case Log");
    m_standin->SetRefusesClose(stubborn, true);
    EXPECT_EQ(Alert(), 0);
    EXPECT_NE(WindowView(stubborn), nullptr);
    EXPECT_TRUE(Logged("closing earlier forms stopped"));
    EXPECT_EQ(Count("open"), 2);  // the hand-opened one and the pop's new form
}

// Closing earlier forms looks for them in the form area, so a frame without one ends the pop with
// -1. This is stricter than a form that refuses to close.
TEST_F(RemedyPopTest, CloseExistingFormsWithoutTheFormAreaFails) {
    Configure("closeexistingforms=1,alertcallerid=1,");
    OpenByHand("Case Log");
    m_standin->RemoveFormArea();
    EXPECT_EQ(Alert(), -1);
}

// Follows one call over two pops. The first saves a new entry, closes the new form's window and
// loads the entry in its place; the second finds that window through the entry id and saves
// changes, so the call keeps a single entry.
TEST_F(RemedyPopTest, SaveFormOnPopSavesClosesReopensThenSavesChanges) {
    Configure("saveformonpop=1,alertcallerid=1,answercallerid=1,");
    EXPECT_EQ(Alert(PopAlerting, "555"), 0);
    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 1u);
    const std::string id = entries[0].m_strEntryId;
    EXPECT_EQ(Pop().EntryId(), id);
    EXPECT_TRUE(Logged("EntryID: " + id));
    auto windows = m_standin->Windows();
    ASSERT_EQ(windows.size(), 1u);
    // The Modify title shows that the window left is the loaded entry and no longer the blank form
    // that was saved.
    EXPECT_EQ(windows[0].m_strTitle, "Case Log - Modify");
    EXPECT_EQ(windows[0].m_strEntryId, id);
    EXPECT_EQ(m_standin->Report().back().m_strWhat, "show");  // the frame brought to the front

    // The next pop of the call, with another form in front, finds the record and saves changes.
    const RemedyWindow record = windows[0].m_hWindow;
    OpenByHand("Contact");
    SetCalls(2);
    EXPECT_EQ(Alert(PopConnected, "556"), 0);
    EXPECT_EQ(WrittenWindows().back(), record);
    EXPECT_EQ(Count("save changes"), 1);
    EXPECT_EQ(m_standin->Entries("Case Log").size(), 1u);
    // The second pop's caller replaces the first one's in the same entry: 555 becomes 556.
    EXPECT_EQ(m_standin->Entries("Case Log")[0].m_fields.at("f_caller"), "556");

    // The entry id outlives the pops until it is dropped explicitly, which is what ties the later
    // pops of a call to its record.
    Pop().ForgetEntryId();
    EXPECT_EQ(Pop().EntryId(), "");
}

TEST_F(RemedyPopTest, ANewCallsFormIsSavedAsANewEntryEvenWithAnEarlierCallsEntryIdLeft) {
    // A diverted call ends without forgetting its entry id; the next call still gets its own.
    Configure("saveformonpop=1,alertcallerid=1,");
    EXPECT_EQ(Alert(PopAlerting, "555"), 0);
    const std::string first = Pop().EntryId();
    ASSERT_FALSE(first.empty());
    // The list still holds one call, so this alerting pop counts as a new call and the entry id
    // left over must not turn its save into a change of the first entry.
    EXPECT_EQ(Alert(PopAlerting, "777"), 0);
    const auto entries = m_standin->Entries("Case Log");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_fields.at("f_caller"), "555");
    EXPECT_EQ(entries[1].m_fields.at("f_caller"), "777");
    EXPECT_EQ(Pop().EntryId(), entries[1].m_strEntryId);
    EXPECT_NE(Pop().EntryId(), first);
}

TEST_F(RemedyPopTest, SavedEntryIsLoadedWhenNoFormIsOpen) {
    Configure("saveformonpop=1,alertcallerid=1,answercallerid=1,");
    EXPECT_EQ(Alert(PopAlerting), 0);
    const std::string id = Pop().EntryId();
    // Closes the windows but leaves the saved entry and the pop's entry id, so the id is the one
    // way back to the record.
    for (const auto& window : m_standin->Windows()) {
        m_standin->CloseWindow(window.m_hWindow);
    }
    SetCalls(2);
    EXPECT_EQ(Alert(PopConnected), 0);
    // An entry that is already saved has its changes saved in place: no closing and loading
    // follows, unlike after the first save.
    EXPECT_EQ(m_standin->Report().back().m_strWhat, "save changes");
    ASSERT_EQ(m_standin->Windows().size(), 1u);
    EXPECT_EQ(m_standin->Windows()[0].m_strEntryId, id);
    EXPECT_TRUE(
        Logged("No form found and SaveForm option set and we have a valid entry id so "
               "opening form by entryid"));
}

TEST_F(RemedyPopTest, AfterASaveTheSavedFormsWindowIsClosedNotAnotherCallsForm) {
    Configure("saveformonpop=1,alertcallerid=1,");
    const RemedyWindow ours = OpenByHand("Case Log");
    const RemedyWindow othersUnsaved = OpenByHand("Case Log");
    // Both windows show the same form, so the one opened first is put in front to make it the
    // pop's target. A pop that closed the newest window of that name would hit the wrong one.
    m_standin->ActivateFormWindow(m_standin->FindFormArea(m_standin->FindFrameWindow()), ours);
    SetCalls(2);  // the active configured form receives the pop
    EXPECT_EQ(Alert(), 0);
    EXPECT_EQ(WindowView(ours), nullptr);
    EXPECT_NE(WindowView(othersUnsaved), nullptr);
    ASSERT_EQ(m_standin->Entries("Case Log").size(), 1u);
    EXPECT_EQ(m_standin->Entries("Case Log")[0].m_fields.at("f_caller"), "5551234");
}

struct SaveFailure {
    const char* name;
    std::function<void(CRemedyStandin&)> arrange;
    const char* line;
};

class SaveFailureTest : public RemedyPopTest, public ::testing::WithParamInterface<SaveFailure> {};

// A failed save does not fail the pop, which returns 0. No entry id is kept, and the window is
// neither closed nor replaced, as the values in it may exist nowhere else.
TEST_P(SaveFailureTest, TheFormStaysOpenWithItsData) {
    Configure("saveformonpop=1,alertcallerid=1,");
    GetParam().arrange(*m_standin);
    EXPECT_EQ(Alert(), 0);
    EXPECT_EQ(Pop().EntryId(), "");
    EXPECT_EQ(Count("close"), 0);
    EXPECT_EQ(Count("load"), 0);
    const auto windows = m_standin->Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(Field(windows[0].m_hWindow, "f_caller"), "5551234");
    EXPECT_TRUE(Logged(GetParam().line));
}

// The two cases differ in what the save reports: an error, or success without an id. Without an id
// there is no entry to open in place of the form, so both end the same way.
INSTANTIATE_TEST_SUITE_P(
    Saves, SaveFailureTest,
    ::testing::Values(SaveFailure{"Failed",
                                  [](CRemedyStandin& s) {
                                      s.SetFailure(StandinOperation::SaveAsNewEntry, kComFail, 1);
                                  },
                                  "the form was not saved, it stays open"},
                      SaveFailure{"NoEntryId", [](CRemedyStandin& s) { s.SetSaveGivesNoId(true); },
                                  "the save gave no entry id, the form stays open"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The pop has to bring the covered Case Log form forward to write into it; with restoreactive it
// then hands the front back to Contact.
TEST_F(RemedyPopTest, RestoreActiveSwitchesBackToTheWindowActiveBefore) {
    Configure("restoreactive=1,answercallerid=1,");
    const RemedyWindow caseLog = OpenByHand("Case Log");
    const RemedyWindow contact = OpenByHand("Contact");
    SetCalls(2);
    EXPECT_EQ(Alert(PopConnected), 0);
    EXPECT_EQ(WrittenWindows(), std::vector<RemedyWindow>{caseLog});
    EXPECT_EQ(m_standin->ActiveWindow(), contact);
}

TEST_F(RemedyPopTest, WithoutRestoreActiveThePoppedFormStaysActive) {
    Configure("answercallerid=1,");
    const RemedyWindow caseLog = OpenByHand("Case Log");
    OpenByHand("Contact");
    SetCalls(2);
    EXPECT_EQ(Alert(PopConnected), 0);
    EXPECT_EQ(m_standin->ActiveWindow(), caseLog);
}

// A lookup without a match leaves the blank form it opened and shows a notice, but does not fill
// in the caller.
TEST_F(RemedyPopTest, AutosearchWithoutMatchNoticesAndWritesNothing) {
    Configure("autosearch=1,alertcallerid=1,");
    EXPECT_EQ(Alert(PopAlerting, "555\"1"), 0);
    EXPECT_EQ(Count("write"), 0);
    EXPECT_EQ(Count("open"), 1);
    // A quote inside the caller id is doubled in the search text, so 555"1 is searched as "555""1"
    // and does not end the string early.
    EXPECT_TRUE(Logged("'f_caller'=\"555\"\"1\""));
    const auto notices = m_notices.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].m_strCaption, "Kova");
    EXPECT_EQ(notices[0].m_strText, "No records matching this telephone number");
}

TEST_F(RemedyPopTest, AutosearchOpensTheLastOfThreeMatches) {
    Configure("autosearch=1,alertcallerid=1,");
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(m_standin->SeedEntry("Case Log", {{"f_caller", "5551234"}}));
    }
    // Seeded after the matches, so that opening the newest entry of the form, instead of the last
    // match, would fail the test.
    m_standin->SeedEntry("Case Log", {{"f_caller", "other"}});
    EXPECT_EQ(Alert(), 0);
    EXPECT_EQ(Count("load"), 1);
    EXPECT_EQ(m_standin->Windows().back().m_strEntryId, ids[2]);
    EXPECT_TRUE(m_notices.Notices().empty());
}

// With autosearch a form that cannot be opened gives the COM error as the result, whereas the same
// failure in an ordinary pop gives 0, as the table of results shows.
TEST_F(RemedyPopTest, AutosearchFormThatCannotOpenFails) {
    Configure("autosearch=1,alertcallerid=1,");
    m_standin->SetFailure(StandinOperation::OpenForm, kComFail, 1);
    EXPECT_EQ(Alert(), kComFail);
    EXPECT_TRUE(Logged("AutoSearch Failed to load a Remedy form.  Aborting load"));
}

class LoginPopTest : public RemedyPopTest {
  protected:
    LoginPopTest() : RemedyPopTest(RemedyStandinStart::NotRunning) {}
};

TEST_F(LoginPopTest, APopStartsTheClientAndLogsInAfterARefusal) {
    Configure("alertcallerid=1,");
    m_standin->SetLoginRefusals(1);
    m_dialogs.ScriptUserLogin(CUserLogin{"agent", "Secret-77"});
    // A second login is scripted because the first is refused. The refusal shows one notice, after
    // which the dialog asks again.
    m_dialogs.ScriptUserLogin(CUserLogin{"agent", "Secret-77"});
    EXPECT_EQ(Alert(), 0);
    EXPECT_EQ(m_notices.Notices().size(), 1u);
    ASSERT_EQ(m_standin->Windows().size(), 1u);
    EXPECT_EQ(Field(m_standin->Windows()[0].m_hWindow, "f_caller"), "5551234");
    // Full logging is on here, so the password must stay out of even the most detailed log.
    EXPECT_FALSE(Logged("Secret-77"));
}

// --- Results

struct ResultCase {
    const char* name;
    RemedyStandinStart start;
    std::string text;  // the configuration text
    std::function<void(CRemedyStandin&)> arrange;
    int result;
    // An empty string means that the case expects no particular log line.
    const char* line;
};

class PopResultTest : public RemedyPopTest, public ::testing::WithParamInterface<ResultCase> {
  protected:
    // googletest sets the parameter before it builds the fixture, so GetParam() can already choose
    // the start state here.
    PopResultTest() : RemedyPopTest(GetParam().start) {}
};

TEST_P(PopResultTest, FailuresGiveTheirResult) {
    // Passes the text as it is, without the shared field items, because some cases have to leave
    // out the server or the form.
    m_configuration.OnPrivateData(GetParam().text);
    if (GetParam().arrange) {
        GetParam().arrange(*m_standin);
    }
    EXPECT_EQ(Alert(), GetParam().result);
    if (*GetParam().line != '\0') {
        EXPECT_TRUE(Logged(GetParam().line)) << Log();
    }
    EXPECT_EQ(Count("write"), 0);
    // Interfaces obtained before the failure must be released on each of these paths too. The pop
    // object still exists at this point, so it may not hold on to any of them either.
    EXPECT_EQ(m_standin->LiveObjects(), 0);
}

// Complete apart from the fault under test, so that a case using it fails through its start state
// or its arranged error and not through its configuration.
const std::string kPopText = kFieldItems + "alertcallerid=1,";

// A missing server or form name gives -1, and errors from the client come back as their COM code.
// A form that could not be opened is logged but gives 0. LoginCancelled scripts no login, so the
// dialog counts as dismissed.
INSTANTIATE_TEST_SUITE_P(
    Failures, PopResultTest,
    ::testing::Values(
        ResultCase{"NoServer", RemedyStandinStart::RunningLoggedIn,
                   "Entries1Form=Case Log,callerid=f,alertcallerid=1,", nullptr, -1,
                   "Remedy Server name not set"},
        ResultCase{"NoForm", RemedyStandinStart::RunningLoggedIn,
                   "Entries1RemedyServer=s,callerid=f,alertcallerid=1,", nullptr, -1,
                   "Remedy Form name not set"},
        ResultCase{"NotInstalled", RemedyStandinStart::NotInstalled, kPopText, nullptr, kComFail,
                   ""},
        ResultCase{"NoInterface", RemedyStandinStart::RunningWithoutInterface, kPopText, nullptr,
                   kComNoInterface, ""},
        ResultCase{"LoginCancelled", RemedyStandinStart::NotRunning, kPopText, nullptr, kComFail,
                   "User dismissed login dialog"},
        ResultCase{"NobodyLoggedIn", RemedyStandinStart::RunningLoggedOut, kPopText, nullptr,
                   kComFail, ""},
        ResultCase{
            "LoginStateQuestionFails", RemedyStandinStart::RunningLoggedIn, kPopText,
            [](CRemedyStandin& s) { s.SetFailure(StandinOperation::GetLoginState, kComFail); },
            kComFail, "CMainDlg::PostToRemedy. Unknown error 0x80004005"},
        ResultCase{"NoFormCouldBeOpened", RemedyStandinStart::RunningLoggedIn, kPopText,
                   [](CRemedyStandin& s) { s.SetFailure(StandinOperation::OpenForm, kComFail); }, 0,
                   "CMainDlg::PostToRemedy Remedy form could not be found.  Aborting..."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RemedyPopTest, NoCallDataDoesNotTouchTheClient) {
    Configure("alertcallerid=1,");
    CPopCall call;  // the DN and the role do not count as data
    call.m_strDN = "4001";
    call.m_nRole = 2;
    // A call without data is no error: the result is 0, and the empty report shows that the client
    // was not even started or asked.
    EXPECT_EQ(Pop().PostToRemedy(call), 0);
    EXPECT_TRUE(Logged("PostToRemedy - no data to post"));
    EXPECT_TRUE(m_standin->Report().empty());
}

// --- The call-information post

class CallInfoTest : public RemedyPopTest {
  protected:
    // A configured form holding "first" in the call-information field, behind another form.
    void Arrange(const std::string& flags) {
        Configure(flags);
        m_caseLog = OpenByHand("Case Log");
        std::unique_ptr<IRemedyApplication> application;
        m_standin->GetRunningApplication(application);
        std::unique_ptr<IRemedyForm> form;
        // Works because Case Log was opened last and is active. This must happen before Contact is
        // opened, or the value would go to the wrong form.
        application->GetActiveForm(form);
        std::unique_ptr<IRemedyField> field;
        form->GetField("f_info", field);
        field->PutValue("first");
        m_contact = OpenByHand("Contact");
    }
    RemedyWindow m_caseLog = kNoRemedyWindow;
    RemedyWindow m_contact = kNoRemedyWindow;
};

TEST_F(CallInfoTest, AppendsToTheConfiguredFormAndBringsItForward) {
    Arrange("");
    // Taken after the arranging, so that just the forwards caused by the post are compared.
    const int forwards = Count("bring forward");
    EXPECT_EQ(Pop().PostCallInfoThick("call info"), 0);
    // New text is joined to what the field holds with a semicolon, so earlier call information is
    // kept.
    EXPECT_EQ(Field(m_caseLog, "f_info"), "first;call info");
    EXPECT_EQ(Field(m_contact, "f_info"), "");
    EXPECT_EQ(Count("bring forward"), forwards + 1);
    EXPECT_TRUE(Logged("CMainDlg::PostCallinfoThick call info"));
}

TEST_F(CallInfoTest, StealthWritesIntoTheActiveOtherFormWithoutBringingItForward) {
    Arrange("callinfostealth=1,");
    const int forwards = Count("bring forward");
    EXPECT_EQ(Pop().PostCallInfoThick("call info"), 0);
    // An empty field takes the text as it is, without a leading semicolon.
    EXPECT_EQ(Field(m_contact, "f_info"), "call info");
    EXPECT_EQ(Field(m_caseLog, "f_info"), "first");
    EXPECT_EQ(Count("bring forward"), forwards);
}

TEST_F(CallInfoTest, WithoutTheFieldNothingIsPosted) {
    // Bypasses Configure, whose field items always include loginfo and would give the post a field
    // to write to.
    m_configuration.OnPrivateData("Entries1RemedyServer=s,Form=Case Log,");
    EXPECT_EQ(Pop().PostCallInfoThick("call info"), -1);
    EXPECT_TRUE(Logged("Remedy Callinfo option not set for this telephony state"));
    EXPECT_TRUE(m_standin->Report().empty());
}

}  // namespace
}  // namespace kova::test
