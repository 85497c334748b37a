// Reading the custom-settings texts into CPopSettings. Each key is looked up in the whole text,
// never in split items: stored site configurations depend on that search, quirks included.
#include "pop/pop_settings.h"

#include "foundation/ini_file.h"

namespace kova {
namespace {

// Turns one settings text into updates of a CPopSettings record by walking tables that pair a key
// with the member it fills. ParseCustomSettings picks a parser from the text's prefix and the
// client type, and the parser looks up each row meant for that kind of text through FindOption or
// ReadFlag. State flags go into m_states, and a counting flag that is set also switches on the pop
// of its state. The record carries over between texts: a missing text key keeps its old value, a
// missing flag falls back to its default, and a pop switched on stays on.
constexpr std::string_view kAgentLoginPrefix = "AgentLogin=";
constexpr std::string_view kEntries1 = "Entries1";
constexpr std::string_view kEntries2 = "Entries2";

// Which texts read a key.
enum Reads : unsigned { E1 = 1, E2 = 2, E12 = E1 | E2 };

// One row ties a key to a string member through a pointer to member, so a new text key needs only
// a new row here. The reads bits decide which parser looks at the row.
struct TextKey {
    const char* key;
    std::string CPopSettings::*field;
    unsigned reads;
};

// Because the lookup takes the first substring match, a bare key such as "callid" also matches
// inside "alertcallid". The bare keys therefore have to stand ahead of the state keys in the text
// for their field ids to be found.
constexpr TextKey kTextKeys[] = {
    {"RemedyServer", &CPopSettings::m_strRemedyServer, E12},
    {"Form", &CPopSettings::m_strForm, E12},
    {"WebServer", &CPopSettings::m_strWebServer, E2},
    {"WebView", &CPopSettings::m_strWebView, E2},
    {"Context", &CPopSettings::m_strContext, E2},
    {"thisdn", &CPopSettings::m_strThisDNField, E12},
    {"callid", &CPopSettings::m_strCallIdField, E12},
    {"callerid", &CPopSettings::m_strCallerIdField, E12},
    {"calledid", &CPopSettings::m_strCalledIdField, E12},
    {"alertts", &CPopSettings::m_strAlertTSField, E12},
    {"answerts", &CPopSettings::m_strAnswerTSField, E12},
    {"dropts", &CPopSettings::m_strDropTSField, E1},
    {"divertts", &CPopSettings::m_strDivertTSField, E1},
    {"initts", &CPopSettings::m_strInitTSField, E1},
    {"setfocus", &CPopSettings::m_strSetFocusField, E1},
    {"tickcheckbox", &CPopSettings::m_strTickCheckbox, E2},
    {"userdata", &CPopSettings::m_strUserDataField, E12},
    {"agentid", &CPopSettings::m_strAgentIdField, E12},
    {"direction", &CPopSettings::m_strDirectionField, E1},
    {"nwcid", &CPopSettings::m_strNWCallIdField, E1},
    {"digits", &CPopSettings::m_strDigitsField, E12},
    {"loginfo", &CPopSettings::m_strCallInfoField, E1},
};

// Unlike a text key, a flag row is written each time its kind of text is parsed, so defaultValue
// is also what a later text without the key resets the flag to.
struct SingleFlagKey {
    const char* key;
    bool CPopSettings::*flag;
    bool defaultValue;
    unsigned reads;
};

// Only newformnewcall defaults to true, so a site has to send it with a zero value to turn it off;
// leaving it out or empty keeps it on.
constexpr SingleFlagKey kSingleFlagKeys[] = {
    {"autosearch", &CPopSettings::m_bAutoSearch, false, E1},
    {"closeexistingforms", &CPopSettings::m_bCloseExistingForms, false, E1},
    {"popinternal", &CPopSettings::m_bPopInternal, false, E12},
    {"popoutbound", &CPopSettings::m_bPopOutbound, false, E1},
    {"restoreactive", &CPopSettings::m_bRestoreActive, false, E1},
    {"alertminipop", &CPopSettings::m_bAlertMinipop, false, E1},
    {"newformnewcall", &CPopSettings::m_bNewFormNewCall, true, E1},
    {"callinfostealth", &CPopSettings::m_bCallInfoStealth, false, E1},
    {"latchon", &CPopSettings::m_bLatchOn, false, E2},
};

// The flag pointer goes into CStateFlags, and state picks the element of m_states. That index is
// used unchecked while parsing, so it must stay below kPopStateCount.
struct StateFlagKey {
    int state;
    const char* key;
    bool CStateFlags::*flag;
    unsigned reads;
    // Zero marks a flag that only modifies a pop, such as stealth: it is stored but cannot enable
    // the pop alone. alertdigits is read from both texts but counts only for Entries2.
    unsigned countsFor;  // texts after which a set flag enables the state's pop
};

// CONNECTED has no key of its own for the network call id: "answerdirection" switches both.
// The check-box keys are spelt as sites store them ("alertickcheckbox").
constexpr StateFlagKey kStateFlagKeys[] = {
    {PopAlerting, "alertthisdn", &CStateFlags::m_bThisDN, E12, E12},
    {PopAlerting, "alertcallid", &CStateFlags::m_bCallId, E12, E12},
    {PopAlerting, "alertcallerid", &CStateFlags::m_bCallerId, E12, E12},
    {PopAlerting, "alertcalledid", &CStateFlags::m_bCalledId, E12, E12},
    {PopAlerting, "alertuserdata", &CStateFlags::m_bUserData, E12, E12},
    {PopAlerting, "alertagentid", &CStateFlags::m_bAgentId, E12, E12},
    {PopAlerting, "alerttimestamp", &CStateFlags::m_bTimestamp, E12, E12},
    {PopAlerting, "alertdigits", &CStateFlags::m_bDigits, E12, E2},
    {PopAlerting, "alertdirection", &CStateFlags::m_bDirection, E1, E1},
    {PopAlerting, "alertnwcid", &CStateFlags::m_bNWCallId, E1, E1},
    {PopAlerting, "alertsetfocus", &CStateFlags::m_bSetFocus, E1, E1},
    {PopAlerting, "alertstealth", &CStateFlags::m_bStealth, E1, 0},
    {PopAlerting, "alertickcheckbox", &CStateFlags::m_bTickCheckbox, E2, 0},

    {PopConnected, "answerthisdn", &CStateFlags::m_bThisDN, E12, E12},
    {PopConnected, "answercallid", &CStateFlags::m_bCallId, E12, E12},
    {PopConnected, "answercallerid", &CStateFlags::m_bCallerId, E12, E12},
    {PopConnected, "answercalledid", &CStateFlags::m_bCalledId, E12, E12},
    {PopConnected, "answeruserdata", &CStateFlags::m_bUserData, E12, E12},
    {PopConnected, "answeragentid", &CStateFlags::m_bAgentId, E12, E12},
    {PopConnected, "answertimestamp", &CStateFlags::m_bTimestamp, E12, E12},
    {PopConnected, "answerdigits", &CStateFlags::m_bDigits, E12, E2},
    {PopConnected, "answerdirection", &CStateFlags::m_bDirection, E1, E1},
    {PopConnected, "answerdirection", &CStateFlags::m_bNWCallId, E1, E1},
    {PopConnected, "answersetfocus", &CStateFlags::m_bSetFocus, E1, E1},
    {PopConnected, "answerstealth", &CStateFlags::m_bStealth, E1, 0},
    {PopConnected, "answertickcheckbox", &CStateFlags::m_bTickCheckbox, E2, 0},

    {PopCleared, "dropthisdn", &CStateFlags::m_bThisDN, E1, E1},
    {PopCleared, "dropcallid", &CStateFlags::m_bCallId, E1, E1},
    {PopCleared, "dropcallerid", &CStateFlags::m_bCallerId, E1, E1},
    {PopCleared, "dropcalledid", &CStateFlags::m_bCalledId, E1, E1},
    {PopCleared, "dropuserdata", &CStateFlags::m_bUserData, E1, E1},
    {PopCleared, "dropagentid", &CStateFlags::m_bAgentId, E1, E1},
    {PopCleared, "droptimestamp", &CStateFlags::m_bTimestamp, E1, E1},
    {PopCleared, "dropdirection", &CStateFlags::m_bDirection, E1, E1},
    {PopCleared, "dropsetfocus", &CStateFlags::m_bSetFocus, E1, E1},
    {PopCleared, "dropstealth", &CStateFlags::m_bStealth, E1, 0},

    {PopDiverted, "divertthisdn", &CStateFlags::m_bThisDN, E1, E1},
    {PopDiverted, "divertcallid", &CStateFlags::m_bCallId, E1, E1},
    {PopDiverted, "divertcallerid", &CStateFlags::m_bCallerId, E1, E1},
    {PopDiverted, "divertcalledid", &CStateFlags::m_bCalledId, E1, E1},
    {PopDiverted, "divertuserdata", &CStateFlags::m_bUserData, E1, E1},
    {PopDiverted, "divertagentid", &CStateFlags::m_bAgentId, E1, E1},
    {PopDiverted, "diverttimestamp", &CStateFlags::m_bTimestamp, E1, E1},
    {PopDiverted, "divertsetfocus", &CStateFlags::m_bSetFocus, E1, E1},
    {PopDiverted, "divertstealth", &CStateFlags::m_bStealth, E1, 0},

    {PopInitiated, "initthisdn", &CStateFlags::m_bThisDN, E1, E1},
    {PopInitiated, "initcallid", &CStateFlags::m_bCallId, E1, E1},
    {PopInitiated, "initcallerid", &CStateFlags::m_bCallerId, E1, E1},
    {PopInitiated, "initcalledid", &CStateFlags::m_bCalledId, E1, E1},
    {PopInitiated, "inituserdata", &CStateFlags::m_bUserData, E1, E1},
    {PopInitiated, "initagentid", &CStateFlags::m_bAgentId, E1, E1},
    {PopInitiated, "inittimestamp", &CStateFlags::m_bTimestamp, E1, E1},
    {PopInitiated, "initsetfocus", &CStateFlags::m_bSetFocus, E1, E1},
    {PopInitiated, "initstealth", &CStateFlags::m_bStealth, E1, 0},
};

// A text shorter than the prefix is handled too: compare clips the range to the text's length, and
// the result is then unequal.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// StateFlags and TimeStampField return references, so their answers for an unknown state need
// objects that outlive the call.
const CStateFlags kNoFlags{};
const std::string kNoField;

}  // namespace

// Worked case: in "alertcallid=1,callid=536," the key "callid" is first found at 5, so the value
// starts at 5 + 6 + 1 = 12, ends before the comma at 13 and reads "1". The character after the key
// is skipped without being checked, and matching is case-sensitive.
std::optional<std::string> FindOption(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    // The search starts at the key, so commas of earlier entries do not matter. The last entry
    // needs a closing comma as well, or it counts as missing.
    const std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    // "key," has no separator: the value starts past the comma and is empty.
    const std::size_t start = at + key.size() + 1;
    // For "callid=," both positions are 7 and the value is empty. The test also keeps comma -
    // start from wrapping to a huge length when the comma comes first.
    if (start >= comma) {
        return std::string();
    }
    return std::string(text.substr(start, comma - start));
}

// A missing key and an empty value are treated alike here, whereas the text keys tell them apart.
bool ReadFlag(std::string_view text, std::string_view key, bool defaultValue) {
    const std::optional<std::string> value = FindOption(text, key);
    if (!value || value->empty()) {
        return defaultValue;
    }
    return ParseLeadingInt(*value) != 0;
}

// A text that fits neither the client type nor the agent login prefix leaves the record untouched.
// Agent login is tested first because it applies whatever the client type is.
void CPopSettings::ParseCustomSettings(const std::string& text, int clientType) {
    if (text.size() >= kAgentLoginPrefix.size() && StartsWith(text, kAgentLoginPrefix)) {
        // Only a leading number of 1 switches agent login on. Any other value, 0 included, leaves
        // the flag as it was.
        if (text.size() > kAgentLoginPrefix.size() &&
            ParseLeadingInt(std::string_view(text).substr(kAgentLoginPrefix.size())) == 1) {
            m_bAgentLogin = true;
        }
        return;
    }
    if (clientType == ClientThin) {
        // The text must be longer than the prefix: parsing a bare "Entries2" would find no keys
        // and reset the flags to their defaults.
        if (text.size() > kEntries2.size() && StartsWith(text, kEntries2)) {
            ParseEntries2(text);
        }
        return;
    }
    if (text.size() > kEntries1.size() && StartsWith(text, kEntries1)) {
        ParseEntries1(text);
    }
}

void CPopSettings::ParseEntries2(const std::string& text) {
    for (const TextKey& entry : kTextKeys) {
        if (entry.reads & E2) {
            // A key that is present with an empty value clears the member; only a missing key
            // keeps what an earlier text stored.
            if (std::optional<std::string> value = FindOption(text, entry.key)) {
                this->*entry.field = std::move(*value);
            }
        }
    }
    for (const SingleFlagKey& entry : kSingleFlagKeys) {
        if (entry.reads & E2) {
            this->*entry.flag = ReadFlag(text, entry.key, entry.defaultValue);
        }
    }
    // Collects, for this text alone, which states have at least one counting flag set.
    std::array<bool, kPopStateCount> anySet{};
    for (const StateFlagKey& entry : kStateFlagKeys) {
        if (entry.reads & E2) {
            const bool set = ReadFlag(text, entry.key, false);
            m_states[entry.state].*entry.flag = set;
            anySet[entry.state] = anySet[entry.state] || (set && (entry.countsFor & E2));
        }
    }
    // The OR keeps a pop enabled by an earlier text even if this one clears the state's flags.
    // Only these two states have rows that Entries2 reads, so the other three gates are left
    // alone.
    m_bPopOnAlerting = m_bPopOnAlerting || anySet[PopAlerting];
    m_bPopOnAnswer = m_bPopOnAnswer || anySet[PopConnected];
    // A missing key gives 2, so parsing a text without it moves the record away from its initial
    // 1.
    m_nPopFormOpenMode = ReadFlag(text, "popformopenmode", false) ? 1 : 2;
}

void CPopSettings::ParseEntries1(const std::string& text) {
    for (const TextKey& entry : kTextKeys) {
        if (entry.reads & E1) {
            if (std::optional<std::string> value = FindOption(text, entry.key)) {
                this->*entry.field = std::move(*value);
            }
        }
    }
    // Any non-empty value saves forms, "0" included; nothing turns saving off again.
    if (const std::optional<std::string> save = FindOption(text, "saveformonpop");
        save && !save->empty()) {
        m_bSaveFormOnPop = true;
    }
    // A missing or empty value keeps the earlier number, which starts at -1. A value of 0 is
    // stored as a status of its own.
    if (const std::optional<std::string> status = FindOption(text, "statuschange");
        status && !status->empty()) {
        m_nStatusChange = ParseLeadingInt(*status);
    }
    m_nPopFormOpenMode = ReadFlag(text, "popformopenmode", false) ? 1 : 2;
    for (const SingleFlagKey& entry : kSingleFlagKeys) {
        if (entry.reads & E1) {
            this->*entry.flag = ReadFlag(text, entry.key, entry.defaultValue);
        }
    }
    std::array<bool, kPopStateCount> anySet{};
    for (const StateFlagKey& entry : kStateFlagKeys) {
        if (entry.reads & E1) {
            const bool set = ReadFlag(text, entry.key, false);
            m_states[entry.state].*entry.flag = set;
            // With only "alertdigits=1," or "alertstealth=1," set, the flag is stored but the
            // alerting pop is not enabled, as neither row counts for Entries1.
            anySet[entry.state] = anySet[entry.state] || (set && (entry.countsFor & E1));
        }
    }
    m_bPopOnAlerting = m_bPopOnAlerting || anySet[PopAlerting];
    m_bPopOnAnswer = m_bPopOnAnswer || anySet[PopConnected];
    m_bPopOnDrop = m_bPopOnDrop || anySet[PopCleared];
    m_bPopOnDivert = m_bPopOnDivert || anySet[PopDiverted];
    m_bPopOnInitiate = m_bPopOnInitiate || anySet[PopInitiated];
}

// The range check guards the array access: -1 or 5 gives the shared all-clear flags. Other results
// refer into this record, so a later parse changes what the caller sees.
const CStateFlags& CPopSettings::StateFlags(int popState) const {
    if (popState < 0 || popState >= kPopStateCount) {
        return kNoFlags;
    }
    return m_states[popState];
}

// The field id is returned whether or not the state's timestamp flag is set; the caller has to
// combine the two.
const std::string& CPopSettings::TimeStampField(int popState) const {
    switch (popState) {
        case PopAlerting:
            return m_strAlertTSField;
        case PopConnected:
            return m_strAnswerTSField;
        case PopCleared:
            return m_strDropTSField;
        case PopDiverted:
            return m_strDivertTSField;
        case PopInitiated:
            return m_strInitTSField;
        default:
            return kNoField;
    }
}

// The flags are taken at the time of the call, so a caller must ask again after another settings
// text has been parsed.
CPopGates CPopSettings::GatesOf() const {
    CPopGates gates;
    gates.m_bPopOnAlerting = m_bPopOnAlerting;
    gates.m_bPopOnAnswer = m_bPopOnAnswer;
    gates.m_bPopOnDrop = m_bPopOnDrop;
    gates.m_bPopOnDivert = m_bPopOnDivert;
    gates.m_bPopOnInitiate = m_bPopOnInitiate;
    gates.m_bPopInternal = m_bPopInternal;
    gates.m_bPopOutbound = m_bPopOutbound;
    gates.m_bAlertMinipop = m_bAlertMinipop;
    gates.m_strCallInfoField = m_strCallInfoField;
    return gates;
}

}  // namespace kova
