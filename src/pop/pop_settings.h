// CPopSettings: the screen-pop configuration the telephony server sends as a custom-settings
// text ("Entries1" for Remedy User, "Entries2" for the web client, "AgentLogin=").
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "telephony/pop_gates.h"

namespace kova {

// What a pop in one state writes; one flag per key of the state ("alertthisdn", "answercallid"
// ...). A datum without a key in a state never has its flag set.
struct CStateFlags {
    bool m_bThisDN = false;
    bool m_bCallId = false;
    bool m_bCallerId = false;
    bool m_bCalledId = false;
    bool m_bUserData = false;
    bool m_bAgentId = false;
    bool m_bTimestamp = false;
    bool m_bDigits = false;     // ALERTING and CONNECTED only
    bool m_bDirection = false;  // ALERTING, CONNECTED and CLEARED only
    bool m_bNWCallId = false;   // ALERTING, and CONNECTED through "answerdirection"
    bool m_bSetFocus = false;
    bool m_bStealth = false;
    bool m_bTickCheckbox = false;  // web client, ALERTING and CONNECTED only

    friend bool operator==(const CStateFlags&, const CStateFlags&) = default;
};

inline constexpr int kPopStateCount = 5;

class CPopSettings {
  public:
    // Updates the record from one text. clientType is the main window's m_nClientType: the web
    // client (ClientThin) takes only "Entries2" texts, any other type only "Entries1" texts, as
    // the request for the text chooses its key. "AgentLogin=" texts count for both.
    void ParseCustomSettings(const std::string& text, int clientType);

    // The flags of one pop state (PopAlerting ... PopInitiated); all clear for any other.
    const CStateFlags& StateFlags(int popState) const;
    // The field id that receives the event time in that state; empty for any other.
    const std::string& TimeStampField(int popState) const;

    // What the event handling reads to gate and route a pop.
    CPopGates GatesOf() const;

    friend bool operator==(const CPopSettings&, const CPopSettings&) = default;

    std::string m_strRemedyServer;
    std::string m_strForm;
    std::string m_strWebServer;
    std::string m_strWebView;
    std::string m_strContext;
    std::string m_strThisDNField;
    std::string m_strCallIdField;
    std::string m_strCallerIdField;
    std::string m_strCalledIdField;
    std::string m_strAlertTSField;
    std::string m_strAnswerTSField;
    std::string m_strDropTSField;
    std::string m_strDivertTSField;
    std::string m_strInitTSField;
    std::string m_strSetFocusField;
    std::string m_strUserDataField;
    std::string m_strAgentIdField;
    std::string m_strDirectionField;
    std::string m_strNWCallIdField;
    std::string m_strDigitsField;
    std::string m_strCallInfoField;
    std::string m_strTickCheckbox;

    int m_nStatusChange = -1;    // -1: closed forms get no status
    int m_nPopFormOpenMode = 1;  // 1 submit, 2 search

    bool m_bSaveFormOnPop = false;
    bool m_bAutoSearch = false;
    bool m_bCloseExistingForms = false;
    bool m_bPopInternal = false;
    bool m_bPopOutbound = false;
    bool m_bRestoreActive = false;
    bool m_bAlertMinipop = false;
    bool m_bNewFormNewCall = true;
    bool m_bCallInfoStealth = false;
    bool m_bLatchOn = false;
    bool m_bAgentLogin = false;

    // Set by a text once a state has anything to pop; never cleared.
    bool m_bPopOnAlerting = false;
    bool m_bPopOnAnswer = false;
    bool m_bPopOnDrop = false;
    bool m_bPopOnDivert = false;
    bool m_bPopOnInitiate = false;

  private:
    void ParseEntries1(const std::string& text);
    void ParseEntries2(const std::string& text);

    std::array<CStateFlags, kPopStateCount> m_states{};
};

// The value of key in a settings text: from one character after the key's first occurrence
// (a plain substring match, which may lie inside a longer key or a value) up to the next
// comma. Nothing when the key or the comma is missing.
std::optional<std::string> FindOption(std::string_view text, std::string_view key);

// A non-empty value reads as its leading number being non-zero; otherwise defaultValue.
bool ReadFlag(std::string_view text, std::string_view key, bool defaultValue);

// The gates of a configuration, for callers that hold only the record.
inline CPopGates GatesOf(const CPopSettings& settings) {
    return settings.GatesOf();
}

}  // namespace kova
