// CPopSettings: the substring key search, which text kind reads which key, defaults on repeated
// texts, the summary flags that never clear, AgentLogin, and the gates handed to the events.
#include "pop/pop_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kova {
namespace {

// Feeds the texts in order to one settings object, so each text acts on what the earlier ones left
// behind. With no texts the result is a default-constructed object, which some cases use as their
// baseline.
CPopSettings Parsed(const std::vector<std::string>& texts, int clientType = ClientThick) {
    CPopSettings settings;
    for (const std::string& text : texts) {
        settings.ParseCustomSettings(text, clientType);
    }
    return settings;
}

// An absent value means the key was not found or its value has no closing comma. An empty string
// means the key was found with nothing to read. Callers depend on this difference: an empty text
// field and an untouched one are not the same.
struct FindCase {
    const char* text;
    const char* key;
    std::optional<std::string> value;
};

// The search takes the first place where the key's letters occur, skips one character and reads up
// to the next comma. For "Form" in "Entries1Form==x," the first "=" is skipped and "=x" is the
// value. For "thisdn" in "Entries1alertthisdn=1,thisdn=102," the match inside the longer key wins
// and gives "1". Without a later comma there is no value at all, even when the key is present.
TEST(FindOptionTest, ValueAfterTheFirstOccurrenceUpToTheNextComma) {
    const FindCase cases[] = {
        {"Entries1Form=Case Log,", "Form", "Case Log"},
        {"Entries1a=1,Form=x,", "Form", "x"},
        // Found inside a longer key, or inside another item's value.
        {"Entries1alertthisdn=1,thisdn=102,", "thisdn", "1"},
        {"Entries1Form=thisdn is,thisdn=5,", "thisdn", "is"},
        {"Entries1alertsetfocus=0,setfocus=f,", "setfocus", "0"},
        // Any one character separates; values run over what is not a comma.
        {"Entries1Form:Case,", "Form", "Case"},
        {"Entries1a=1 b=2,", "a", "1 b=2"},
        {"Entries1Form==x,", "Form", "=x"},
        {"Entries1Form=,", "Form", ""},
        // No separator before the comma: an empty value, not a negative length.
        {"Entries1Form,", "Form", ""},
        {"Entries1Form,x=1,", "Form", ""},
        // Missing key, missing comma, other case.
        {"Entries1Form=x,", "RemedyServer", std::nullopt},
        {"Entries1RemedyServer=a,Form=Case Log", "Form", std::nullopt},
        {"Entries1Form", "Form", std::nullopt},
        {"Entries1form=x,", "Form", std::nullopt},
        {"", "Form", std::nullopt},
    };
    for (const FindCase& c : cases) {
        // Comparing optionals keeps "found but empty" apart from "not found"; comparing plain
        // strings would let one pass for the other.
        EXPECT_EQ(FindOption(c.text, c.key), c.value) << c.text << " / " << c.key;
    }
}

// A flag goes through two decisions. An empty, unclosed or missing value gives the default, so
// "k=1" without its comma stays false when the default is false. Any other value is read as a
// leading decimal number, and non-zero means true: "-1" and " 2x" are true, while "abc" counts as
// 0 and is false even when the default is true. "0x1" stops at the x and reads as 0.
TEST(ReadFlagTest, NonEmptyValuesReadAsTheirNumberElseTheDefault) {
    struct Case {
        const char* text;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"Entries1k=1,", false, true},    {"Entries1k=7,", false, true},
        {"Entries1k=-1,", false, true},   {"Entries1k= 2x,", false, true},
        {"Entries1k=0,", true, false},    {"Entries1k=abc,", true, false},
        {"Entries1k=0x1,", false, false}, {"Entries1k=,", true, true},
        {"Entries1k=,", false, false},    {"Entries1k=1", true, true},
        {"Entries1k=1", false, false},    {"Entries1j=1,", true, true},
        {"Entries1j=1,", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadFlag(c.text, "k", c.defaultValue), c.expected)
            << c.text << " default " << c.defaultValue;
    }
}

// The member pointer lets one loop check every field. The two booleans say whether an Entries1 or
// an Entries2 text reads the key; where one is false, the field must keep its initial empty
// string.
struct TextFieldCase {
    const char* key;
    std::string CPopSettings::*field;
    bool entries1;
    bool entries2;
};

// A new text key needs a row here with the right kind marked. The two kinds do not mirror each
// other: WebServer, WebView, Context and tickcheckbox are read from Entries2 only, while keys such
// as dropts, setfocus and loginfo are read from Entries1 only.
constexpr TextFieldCase kTextFields[] = {
    {"RemedyServer", &CPopSettings::m_strRemedyServer, true, true},
    {"Form", &CPopSettings::m_strForm, true, true},
    {"WebServer", &CPopSettings::m_strWebServer, false, true},
    {"WebView", &CPopSettings::m_strWebView, false, true},
    {"Context", &CPopSettings::m_strContext, false, true},
    {"thisdn", &CPopSettings::m_strThisDNField, true, true},
    {"callid", &CPopSettings::m_strCallIdField, true, true},
    {"callerid", &CPopSettings::m_strCallerIdField, true, true},
    {"calledid", &CPopSettings::m_strCalledIdField, true, true},
    {"alertts", &CPopSettings::m_strAlertTSField, true, true},
    {"answerts", &CPopSettings::m_strAnswerTSField, true, true},
    {"dropts", &CPopSettings::m_strDropTSField, true, false},
    {"divertts", &CPopSettings::m_strDivertTSField, true, false},
    {"initts", &CPopSettings::m_strInitTSField, true, false},
    {"setfocus", &CPopSettings::m_strSetFocusField, true, false},
    {"userdata", &CPopSettings::m_strUserDataField, true, true},
    {"agentid", &CPopSettings::m_strAgentIdField, true, true},
    {"direction", &CPopSettings::m_strDirectionField, true, false},
    {"nwcid", &CPopSettings::m_strNWCallIdField, true, false},
    {"digits", &CPopSettings::m_strDigitsField, true, true},
    {"loginfo", &CPopSettings::m_strCallInfoField, true, false},
    {"tickcheckbox", &CPopSettings::m_strTickCheckbox, false, true},
};

TEST(PopSettingsTest, EachTextKindReadsItsTextFieldsAsTheyStand) {
    for (const TextFieldCase& c : kTextFields) {
        // The blanks on both sides of the value show that nothing is trimmed: the field must come
        // out as " Field 7 ", blanks included. Using one key per text also keeps the substring
        // search from meeting another key first.
        const std::string item = std::string(c.key) + "= Field 7 ,";
        const CPopSettings thick = Parsed({"Entries1" + item}, ClientThick);
        const CPopSettings thin = Parsed({"Entries2" + item}, ClientThin);
        EXPECT_EQ(thick.*c.field, c.entries1 ? " Field 7 " : "") << "Entries1 " << c.key;
        EXPECT_EQ(thin.*c.field, c.entries2 ? " Field 7 " : "") << "Entries2 " << c.key;
    }
}

// Text fields carry over from one text to the next unless a complete value replaces them. The
// second text names only callerid, so server and form stay. In the third, RemedyServer has its
// comma and becomes "srv2", but "Form=Other" is unclosed and "Case Log" remains.
TEST(PopSettingsTest, AMissingKeyOrClosingCommaKeepsTheTextField) {
    const CPopSettings settings =
        Parsed({"Entries1RemedyServer=srv1,Form=Case Log,", "Entries1callerid=5,",
                "Entries1RemedyServer=srv2,Form=Other"});
    EXPECT_EQ(settings.m_strRemedyServer, "srv2");
    EXPECT_EQ(settings.m_strForm, "Case Log");
    EXPECT_EQ(settings.m_strCallerIdField, "5");
}

// Because the first match wins, the order of items in a text changes the result. With
// "thisdn=102,alertthisdn=1," the field is "102"; with the items swapped it is "1", the flag's
// value. A configuration must therefore put the field keys before the per-state keys that contain
// them.
TEST(PopSettingsTest, KeysAreFoundInsideLongerKeysAndValues) {
    struct Case {
        const char* text;
        int clientType;
        std::string CPopSettings::*field;
        const char* expected;
    };
    const Case cases[] = {
        {"Entries1alertthisdn=1,thisdn=102,", ClientThick, &CPopSettings::m_strThisDNField, "1"},
        {"Entries1thisdn=102,alertthisdn=1,", ClientThick, &CPopSettings::m_strThisDNField, "102"},
        {"Entries1alertsetfocus=1,setfocus=Notes,", ClientThick, &CPopSettings::m_strSetFocusField,
         "1"},
        {"Entries1alertcallid=1,callid=9,", ClientThick, &CPopSettings::m_strCallIdField, "1"},
        {"Entries1dropdirection=0,direction=7,", ClientThick, &CPopSettings::m_strDirectionField,
         "0"},
        {"Entries1Form=A;callerid=7,", ClientThick, &CPopSettings::m_strCallerIdField, "7"},
        {"Entries2alertickcheckbox=1,tickcheckbox=grp,", ClientThin,
         &CPopSettings::m_strTickCheckbox, "1"},
        {"Entries2answertickcheckbox=0,tickcheckbox=grp,", ClientThin,
         &CPopSettings::m_strTickCheckbox, "0"},
    };
    for (const Case& c : cases) {
        // The row with "Form=A;callerid=7," shows that a semicolon does not end an item: callerid
        // is still found inside what is Form's value, and reads "7".
        EXPECT_EQ(Parsed({c.text}, c.clientType).*c.field, c.expected) << c.text;
    }
}

// The order in this text matters: callerid=101 stands before alertcallerid=1, so the search for
// callerid meets the field's own item first and reads "101". The reverse order would give "1".
TEST(PopSettingsTest, TheWholeFirstExampleText) {
    const CPopSettings settings =
        Parsed({"Entries1RemedyServer=srv1,Form=Case Log,callerid=101,alertcallerid=1,"});
    EXPECT_EQ(settings.m_strRemedyServer, "srv1");
    EXPECT_EQ(settings.m_strForm, "Case Log");
    EXPECT_EQ(settings.m_strCallerIdField, "101");
    CStateFlags alerting;
    alerting.m_bCallerId = true;
    // The whole flag set is compared, so a flag raised by mistake next to the caller id fails here
    // too, not only a missing one.
    EXPECT_EQ(settings.StateFlags(PopAlerting), alerting);
    EXPECT_TRUE(settings.m_bPopOnAlerting);
    EXPECT_FALSE(settings.m_bPopOnAnswer);
}

// One row describes one per-state key. The flags list may be empty, for a key that is not read, or
// hold two, for a key that drives both. The pops columns are separate from the entries columns
// because a key can set its flag without making the state pop.
struct StateFlagCase {
    const char* key;
    int state;
    std::vector<bool CStateFlags::*> flags;  // what the key sets in its state
    bool entries1;
    bool entries2;
    bool popsAfterEntries1;  // counts for the state's summary flag
    bool popsAfterEntries2;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid for the loops that use it.
const std::vector<StateFlagCase>& StateFlagCases() {
    using F = CStateFlags;
    // Several rows hold exceptions that look like slips but are expected results.
    // "alertickcheckbox", with a single t in the middle, is the key that is read; the spelling
    // with two sets nothing. "answerdirection" also sets the network call id flag, while
    // "answernwcid" sets nothing. Digits count for the summary after Entries2 but not after
    // Entries1, and the stealth and tick box keys never count.
    static const std::vector<StateFlagCase> cases = {
        {"alertthisdn", PopAlerting, {&F::m_bThisDN}, true, true, true, true},
        {"alertcallid", PopAlerting, {&F::m_bCallId}, true, true, true, true},
        {"alertcallerid", PopAlerting, {&F::m_bCallerId}, true, true, true, true},
        {"alertcalledid", PopAlerting, {&F::m_bCalledId}, true, true, true, true},
        {"alertuserdata", PopAlerting, {&F::m_bUserData}, true, true, true, true},
        {"alertagentid", PopAlerting, {&F::m_bAgentId}, true, true, true, true},
        {"alerttimestamp", PopAlerting, {&F::m_bTimestamp}, true, true, true, true},
        {"alertdigits", PopAlerting, {&F::m_bDigits}, true, true, false, true},
        {"alertdirection", PopAlerting, {&F::m_bDirection}, true, false, true, false},
        {"alertnwcid", PopAlerting, {&F::m_bNWCallId}, true, false, true, false},
        {"alertsetfocus", PopAlerting, {&F::m_bSetFocus}, true, false, true, false},
        {"alertstealth", PopAlerting, {&F::m_bStealth}, true, false, false, false},
        {"alertickcheckbox", PopAlerting, {&F::m_bTickCheckbox}, false, true, false, false},
        {"alerttickcheckbox", PopAlerting, {}, false, false, false, false},
        {"answerthisdn", PopConnected, {&F::m_bThisDN}, true, true, true, true},
        {"answercallid", PopConnected, {&F::m_bCallId}, true, true, true, true},
        {"answercallerid", PopConnected, {&F::m_bCallerId}, true, true, true, true},
        {"answercalledid", PopConnected, {&F::m_bCalledId}, true, true, true, true},
        {"answeruserdata", PopConnected, {&F::m_bUserData}, true, true, true, true},
        {"answeragentid", PopConnected, {&F::m_bAgentId}, true, true, true, true},
        {"answertimestamp", PopConnected, {&F::m_bTimestamp}, true, true, true, true},
        {"answerdigits", PopConnected, {&F::m_bDigits}, true, true, false, true},
        {"answerdirection",
         PopConnected,
         {&F::m_bDirection, &F::m_bNWCallId},
         true,
         false,
         true,
         false},
        {"answernwcid", PopConnected, {}, false, false, false, false},
        {"answersetfocus", PopConnected, {&F::m_bSetFocus}, true, false, true, false},
        {"answerstealth", PopConnected, {&F::m_bStealth}, true, false, false, false},
        {"answertickcheckbox", PopConnected, {&F::m_bTickCheckbox}, false, true, false, false},
        {"dropthisdn", PopCleared, {&F::m_bThisDN}, true, false, true, false},
        {"dropcallid", PopCleared, {&F::m_bCallId}, true, false, true, false},
        {"dropcallerid", PopCleared, {&F::m_bCallerId}, true, false, true, false},
        {"dropcalledid", PopCleared, {&F::m_bCalledId}, true, false, true, false},
        {"dropuserdata", PopCleared, {&F::m_bUserData}, true, false, true, false},
        {"dropagentid", PopCleared, {&F::m_bAgentId}, true, false, true, false},
        {"droptimestamp", PopCleared, {&F::m_bTimestamp}, true, false, true, false},
        {"dropdigits", PopCleared, {}, false, false, false, false},
        {"dropdirection", PopCleared, {&F::m_bDirection}, true, false, true, false},
        {"dropnwcid", PopCleared, {}, false, false, false, false},
        {"dropsetfocus", PopCleared, {&F::m_bSetFocus}, true, false, true, false},
        {"dropstealth", PopCleared, {&F::m_bStealth}, true, false, false, false},
        {"divertthisdn", PopDiverted, {&F::m_bThisDN}, true, false, true, false},
        {"divertcallid", PopDiverted, {&F::m_bCallId}, true, false, true, false},
        {"divertcallerid", PopDiverted, {&F::m_bCallerId}, true, false, true, false},
        {"divertcalledid", PopDiverted, {&F::m_bCalledId}, true, false, true, false},
        {"divertuserdata", PopDiverted, {&F::m_bUserData}, true, false, true, false},
        {"divertagentid", PopDiverted, {&F::m_bAgentId}, true, false, true, false},
        {"diverttimestamp", PopDiverted, {&F::m_bTimestamp}, true, false, true, false},
        {"divertdirection", PopDiverted, {}, false, false, false, false},
        {"divertsetfocus", PopDiverted, {&F::m_bSetFocus}, true, false, true, false},
        {"divertstealth", PopDiverted, {&F::m_bStealth}, true, false, false, false},
        {"initthisdn", PopInitiated, {&F::m_bThisDN}, true, false, true, false},
        {"initcallid", PopInitiated, {&F::m_bCallId}, true, false, true, false},
        {"initcallerid", PopInitiated, {&F::m_bCallerId}, true, false, true, false},
        {"initcalledid", PopInitiated, {&F::m_bCalledId}, true, false, true, false},
        {"inituserdata", PopInitiated, {&F::m_bUserData}, true, false, true, false},
        {"initagentid", PopInitiated, {&F::m_bAgentId}, true, false, true, false},
        {"inittimestamp", PopInitiated, {&F::m_bTimestamp}, true, false, true, false},
        {"initsetfocus", PopInitiated, {&F::m_bSetFocus}, true, false, true, false},
        {"initstealth", PopInitiated, {&F::m_bStealth}, true, false, false, false},
    };
    return cases;
}

// The order here must follow the state numbers, since the tests index the array with PopAlerting,
// PopConnected and the others. The member names for answer, drop and initiate stand for the
// connected, cleared and initiated states.
std::array<bool, kPopStateCount> SummaryOf(const CPopSettings& settings) {
    return {settings.m_bPopOnAlerting, settings.m_bPopOnAnswer, settings.m_bPopOnDrop,
            settings.m_bPopOnDivert, settings.m_bPopOnInitiate};
}

// Every key is tried with both client types, each time on fresh settings and alone in its text.
// "alertdigits" shows why both are needed: as Entries1 it sets the flag and leaves the summary
// false, as Entries2 it sets both.
TEST(PopSettingsTest, EachPerStateKeySetsItsFlagsAndPerhapsTheSummary) {
    for (const StateFlagCase& c : StateFlagCases()) {
        for (const int clientType : {ClientThick, ClientThin}) {
            const bool thin = clientType == ClientThin;
            const bool read = thin ? c.entries2 : c.entries1;
            const bool pops = thin ? c.popsAfterEntries2 : c.popsAfterEntries1;
            const std::string text = std::string(thin ? "Entries2" : "Entries1") + c.key + "=1,";
            const CPopSettings settings = Parsed({text}, clientType);

            // The empty braces set every flag to false, so the expectation starts as "nothing set"
            // and only the row under test adds to it.
            std::array<CStateFlags, kPopStateCount> expected{};
            std::array<bool, kPopStateCount> expectedSummary{};
            if (read) {
                for (bool CStateFlags::*flag : c.flags) {
                    expected[c.state].*flag = true;
                }
            }
            // Both conditions are needed: a key that this kind of text does not read must leave
            // the summary alone, and a key that is read may still not count for it.
            expectedSummary[c.state] = read && pops;
            // All states are checked, not only the row's own, so a key that also leaks into a
            // neighbouring state is caught.
            for (int state = 0; state < kPopStateCount; ++state) {
                EXPECT_EQ(settings.StateFlags(state), expected[state])
                    << text << " state " << state;
            }
            EXPECT_EQ(SummaryOf(settings), expectedSummary) << text;
        }
    }
}

// Flags describe the latest text, the summary gathers all texts so far. After the first text
// alerting, cleared and initiated count; diverted does not, because stealth alone never does.
TEST(PopSettingsTest, ARepeatedTextClearsMissingFlagsButNeverTheSummary) {
    CPopSettings settings;
    settings.ParseCustomSettings(
        "Entries1alertcallerid=1,dropthisdn=1,divertstealth=1,inittimestamp=1,", ClientThick);
    EXPECT_EQ(SummaryOf(settings),
              (std::array<bool, kPopStateCount>{true, false, true, false, true}));

    // Only answercallid is named, so every other Entries1 flag falls back to clear. The summary
    // keeps its three earlier states and gains connected, giving true, true, true, false, true. A
    // state can thus count for popping while none of its flags is set.
    settings.ParseCustomSettings("Entries1answercallid=1,", ClientThick);
    CStateFlags connected;
    connected.m_bCallId = true;
    EXPECT_EQ(settings.StateFlags(PopAlerting), CStateFlags{});
    EXPECT_EQ(settings.StateFlags(PopConnected), connected);
    EXPECT_EQ(settings.StateFlags(PopCleared), CStateFlags{});
    EXPECT_EQ(settings.StateFlags(PopDiverted), CStateFlags{});
    EXPECT_EQ(settings.StateFlags(PopInitiated), CStateFlags{});
    EXPECT_EQ(SummaryOf(settings),
              (std::array<bool, kPopStateCount>{true, true, true, false, true}));

    // A value of 0 reads the flag clear; the summary still stays.
    settings.ParseCustomSettings("Entries1answercallid=0,", ClientThick);
    EXPECT_EQ(settings.StateFlags(PopConnected), CStateFlags{});
    EXPECT_TRUE(settings.m_bPopOnAnswer);
}

// A text clears only flags of keys that its own kind reads. All three keys in the first text are
// Entries1-only, so the Entries2 text, though it lacks them, leaves them set. A second Entries1
// text without them would have cleared them. Settings that receive both kinds therefore hold a
// mixture.
TEST(PopSettingsTest, AWebClientTextKeepsTheFlagsItDoesNotRead) {
    CPopSettings settings;
    settings.ParseCustomSettings("Entries1alertdirection=1,dropthisdn=1,popoutbound=1,",
                                 ClientThick);
    settings.ParseCustomSettings("Entries2alertthisdn=1,", ClientThin);
    EXPECT_TRUE(settings.StateFlags(PopAlerting).m_bThisDN);
    EXPECT_TRUE(settings.StateFlags(PopAlerting).m_bDirection);
    EXPECT_TRUE(settings.StateFlags(PopCleared).m_bThisDN);
    EXPECT_TRUE(settings.m_bPopOutbound);
}

// These flags belong to no call state. The default is kept in the row because it serves twice: as
// the value before any text and as the value a text restores when it leaves the key out.
struct SingleFlagCase {
    const char* key;
    bool CPopSettings::*flag;
    bool defaultValue;
    bool entries1;
    bool entries2;
};

// Only newformnewcall starts as true, so leaving it out of a text switches it on again. Only
// popinternal is read from both kinds, and latchon is the one key here that Entries2 alone reads.
constexpr SingleFlagCase kSingleFlags[] = {
    {"autosearch", &CPopSettings::m_bAutoSearch, false, true, false},
    {"closeexistingforms", &CPopSettings::m_bCloseExistingForms, false, true, false},
    {"popinternal", &CPopSettings::m_bPopInternal, false, true, true},
    {"popoutbound", &CPopSettings::m_bPopOutbound, false, true, false},
    {"restoreactive", &CPopSettings::m_bRestoreActive, false, true, false},
    {"alertminipop", &CPopSettings::m_bAlertMinipop, false, true, false},
    {"newformnewcall", &CPopSettings::m_bNewFormNewCall, true, true, false},
    {"callinfostealth", &CPopSettings::m_bCallInfoStealth, false, true, false},
    {"latchon", &CPopSettings::m_bLatchOn, false, false, true},
};

TEST(PopSettingsTest, SingleFlagsTakeTheirDefaultAgainWhenMissing) {
    for (const SingleFlagCase& c : kSingleFlags) {
        for (const int clientType : {ClientThick, ClientThin}) {
            const bool thin = clientType == ClientThin;
            const bool read = thin ? c.entries2 : c.entries1;
            const std::string kind = thin ? "Entries2" : "Entries1";
            const std::string key = c.key;
            CPopSettings settings;
            EXPECT_EQ(settings.*c.flag, c.defaultValue) << key;

            // The value sent is the opposite of the default, "0" for newformnewcall and "1" for
            // the rest, because sending the default itself could not show whether the key was
            // read.
            settings.ParseCustomSettings(kind + key + "=" + (c.defaultValue ? "0" : "1") + ",",
                                         clientType);
            EXPECT_EQ(settings.*c.flag, read ? !c.defaultValue : c.defaultValue) << kind << key;

            settings.ParseCustomSettings(kind + key + "=,", clientType);
            EXPECT_EQ(settings.*c.flag, c.defaultValue) << kind << key << " empty";

            // The flag is moved away from its default again first. The empty value just before has
            // already restored it, so without this step the check for a missing key would pass
            // even if the parser did nothing.
            settings.ParseCustomSettings(kind + key + "=" + (c.defaultValue ? "0" : "1") + ",",
                                         clientType);
            settings.ParseCustomSettings(kind + "Form=x,", clientType);
            EXPECT_EQ(settings.*c.flag, c.defaultValue) << kind << key << " missing";
        }
    }
}

// Unlike the other single flags, this one looks only at whether a closed, non-empty value is
// there. "0" and "no" therefore switch it on, and an empty, unclosed or missing value leaves it as
// it was. Once set, no later text turns it off; only a new settings object starts clear.
TEST(PopSettingsTest, SaveFormOnPopIsSetByAnyValueAndNeverCleared) {
    struct Case {
        std::vector<std::string> texts;
        int clientType;
        bool expected;
    };
    const Case cases[] = {
        {{"Entries1saveformonpop=0,"}, ClientThick, true},
        {{"Entries1saveformonpop=no,"}, ClientThick, true},
        {{"Entries1saveformonpop=,"}, ClientThick, false},
        {{"Entries1saveformonpop=1"}, ClientThick, false},
        {{"Entries1saveformonpop=1,", "Entries1Form=x,"}, ClientThick, true},
        {{"Entries1saveformonpop=1,", "Entries1saveformonpop=,"}, ClientThick, true},
        {{"Entries2saveformonpop=1,"}, ClientThin, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parsed(c.texts, c.clientType).m_bSaveFormOnPop, c.expected) << c.texts.back();
    }
}

// The two numbers follow different rules. The status change keeps its last value when the key is
// missing or empty, so 5 survives "statuschange=,", but "abc" is stored as 0 rather than the
// initial -1. The open mode is decided anew by every text that is read: any non-zero number gives
// 1, so 7 and even 2 become 1, and 0, letters, empty, unclosed or missing give 2.
TEST(PopSettingsTest, NumberFields) {
    struct Case {
        std::vector<std::string> texts;
        int clientType;
        int statusChange;
        int popFormOpenMode;
    };
    // The row without texts gives open mode 1, while any text read without that key gives 2. Fresh
    // settings and settings after a minimal text are therefore not equal.
    const Case cases[] = {
        {{}, ClientThick, -1, 1},
        {{"Entries1statuschange=5,popformopenmode=1,"}, ClientThick, 5, 1},
        {{"Entries1statuschange=5,", "Entries1statuschange=,"}, ClientThick, 5, 2},
        {{"Entries1statuschange=5,", "Entries1Form=x,"}, ClientThick, 5, 2},
        {{"Entries1statuschange=abc,"}, ClientThick, 0, 2},
        {{"Entries1statuschange= -3x,"}, ClientThick, -3, 2},
        {{"Entries1popformopenmode=7,"}, ClientThick, -1, 1},
        {{"Entries1popformopenmode=2,"}, ClientThick, -1, 1},
        {{"Entries1popformopenmode=0,"}, ClientThick, -1, 2},
        {{"Entries1popformopenmode=abc,"}, ClientThick, -1, 2},
        {{"Entries1popformopenmode=,"}, ClientThick, -1, 2},
        {{"Entries1popformopenmode=1"}, ClientThick, -1, 2},
        {{"Entries2popformopenmode=3,statuschange=5,"}, ClientThin, -1, 1},
        {{"Entries2Form=x,"}, ClientThin, -1, 2},
    };
    for (const Case& c : cases) {
        const CPopSettings settings = Parsed(c.texts, c.clientType);
        // Calling back() on an empty vector is undefined, and the first case has no texts, so it
        // gets a label of its own.
        const std::string last = c.texts.empty() ? "(none)" : c.texts.back();
        EXPECT_EQ(settings.m_nStatusChange, c.statusChange) << last;
        EXPECT_EQ(settings.m_nPopFormOpenMode, c.popFormOpenMode) << last;
    }
}

// The prefix must stand at the very start, in the exact case, match the client type and be
// followed by at least one character. The bare "Entries1" is ignored, while "Entries1x" further
// down is read.
TEST(PopSettingsTest, TextsOfTheOtherKindOrOtherWordsChangeNothing) {
    struct Case {
        const char* text;
        int clientType;
    };
    const Case cases[] = {
        {"Entries2RemedyServer=s,Form=f,alertthisdn=1,latchon=1,", ClientThick},
        {"Entries1RemedyServer=s,Form=f,alertthisdn=1,autosearch=1,", ClientThin},
        {"Entries1", ClientThick},
        {"Entries2", ClientThin},
        {"Entries", ClientThick},
        {"entries1Form=f,alertthisdn=1,", ClientThick},
        {" Entries1Form=f,alertthisdn=1,", ClientThick},
        {"CustomSettings=Entries1Form=f,", ClientThick},
        {"", ClientThick},
        {"", ClientThin},
    };
    for (const Case& c : cases) {
        // Comparing with fresh settings is a strict check: a text that had been parsed at all
        // would have moved the open mode from 1 to 2, even with no known key in it.
        EXPECT_TRUE(Parsed({c.text}, c.clientType) == CPopSettings{}) << c.text;
    }
    // The shortest texts that are read: the flags fall back to their defaults.
    CPopSettings touched;
    touched.ParseCustomSettings("Entries1x", ClientThick);
    EXPECT_EQ(touched.m_nPopFormOpenMode, 2);
}

TEST(PopSettingsTest, AnyClientTypeButThinReadsTheRemedyUserText) {
    // The request asks for "Entries1" unless the type is Thin; the parser takes what was asked.
    for (const int clientType : {-1, 2, 7}) {
        EXPECT_EQ(Parsed({"Entries1Form=f,"}, clientType).m_strForm, "f") << clientType;
        EXPECT_EQ(Parsed({"Entries2Form=f,"}, clientType).m_strForm, "") << clientType;
    }
}

// This text follows rules of its own. It is read for both client types, needs no closing comma,
// and its leading number must be exactly 1: "01" and "+1x" pass, while "2" and "11" do not. The
// flag latches, so a later "AgentLogin=0" or an Entries1 text does not clear it.
TEST(PopSettingsTest, AgentLogin) {
    struct Case {
        std::vector<std::string> texts;
        int clientType;
        bool expected;
    };
    const Case cases[] = {
        {{"AgentLogin=1"}, ClientThick, true},
        {{"AgentLogin=1"}, ClientThin, true},
        {{"AgentLogin=1,"}, ClientThick, true},
        {{"AgentLogin= 1"}, ClientThick, true},
        {{"AgentLogin=01"}, ClientThick, true},
        {{"AgentLogin=+1x"}, ClientThick, true},
        {{"AgentLogin="}, ClientThick, false},
        {{"AgentLogin=0"}, ClientThick, false},
        {{"AgentLogin=2"}, ClientThick, false},
        {{"AgentLogin=11"}, ClientThick, false},
        {{"AgentLogin=x1"}, ClientThick, false},
        {{"agentlogin=1"}, ClientThick, false},
        {{"AgentLogin"}, ClientThick, false},
        {{"AgentLogin=1", "AgentLogin=0"}, ClientThick, true},
        {{"AgentLogin=1", "Entries1Form=x,"}, ClientThick, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parsed(c.texts, c.clientType).m_bAgentLogin, c.expected) << c.texts.back();
    }
    // An AgentLogin text touches nothing else, whatever follows the number.
    CPopSettings expected;
    expected.m_bAgentLogin = true;
    // The items after the number look like valid settings, yet the form stays empty, the alerting
    // flags stay clear and the open mode stays at 1.
    EXPECT_TRUE(Parsed({"AgentLogin=1,Form=x,alertthisdn=1,"}) == expected);
}

// The gates are read from the finished settings. In the first text, initsetfocus is enough to open
// the initiated gate, but alertminipop does not open the alerting gate despite its prefix. The
// call info field is handed over as text.
TEST(PopSettingsTest, GatesCarryTheSummaryAndRoutingFlags) {
    const CPopSettings settings = Parsed(
        {"Entries1dropthisdn=1,initsetfocus=1,popoutbound=1,alertminipop=1,loginfo=536870913,"});
    const CPopGates gates = GatesOf(settings);
    EXPECT_FALSE(gates.m_bPopOnAlerting);
    EXPECT_FALSE(gates.m_bPopOnAnswer);
    EXPECT_TRUE(gates.m_bPopOnDrop);
    EXPECT_FALSE(gates.m_bPopOnDivert);
    EXPECT_TRUE(gates.m_bPopOnInitiate);
    EXPECT_FALSE(gates.m_bPopInternal);
    EXPECT_TRUE(gates.m_bPopOutbound);
    EXPECT_TRUE(gates.m_bAlertMinipop);
    EXPECT_EQ(gates.m_strCallInfoField, "536870913");

    // The second text turns every boolean gate to the opposite of the first result, so a gate that
    // is stuck at one value or not carried over fails in one of the two halves.
    const CPopGates others =
        GatesOf(Parsed({"Entries1alertthisdn=1,answercallid=1,diverttimestamp=1,popinternal=1,"}));
    EXPECT_TRUE(others.m_bPopOnAlerting);
    EXPECT_TRUE(others.m_bPopOnAnswer);
    EXPECT_FALSE(others.m_bPopOnDrop);
    EXPECT_TRUE(others.m_bPopOnDivert);
    EXPECT_FALSE(others.m_bPopOnInitiate);
    EXPECT_TRUE(others.m_bPopInternal);
    EXPECT_FALSE(others.m_bPopOutbound);
    EXPECT_FALSE(others.m_bAlertMinipop);
    EXPECT_EQ(others.m_strCallInfoField, "");
}

// Each state has a time stamp field of its own, chosen by the state number: 0 gives "a" from
// alertts, 4 gives "e" from initts.
TEST(PopSettingsTest, TimeStampFieldAndFlagsByState) {
    const CPopSettings settings =
        Parsed({"Entries1alertts=a,answerts=b,dropts=c,divertts=d,initts=e,alertthisdn=1,"});
    const char* expected[kPopStateCount] = {"a", "b", "c", "d", "e"};
    for (int state = 0; state < kPopStateCount; ++state) {
        EXPECT_EQ(settings.TimeStampField(state), expected[state]) << state;
    }
    // One below and one above the valid range of 0 to 4 must give an empty field name and clear
    // flags. All five names are filled and alerting has a flag set, so falling back to the first
    // state for -1 would be noticed.
    for (const int outside : {-1, kPopStateCount}) {
        EXPECT_EQ(settings.TimeStampField(outside), "");
        EXPECT_EQ(settings.StateFlags(outside), CStateFlags{});
    }
}

}  // namespace
}  // namespace kova
