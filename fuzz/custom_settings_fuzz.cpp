// Arbitrary texts as custom settings for both client types, once on a fresh record and once on
// top of a configured one: nothing may crash, every text field read is a comma-free piece of the
// text, the open mode stays 1 or 2, and the summary flags never clear.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pop/pop_settings.h"

namespace {

// Parsed once into the configured start record, so that the fuzzed text also lands on fields and
// flags an earlier text has already been through.
const std::string kConfigured =
    "Entries1RemedyServer=srv,Form=Case,thisdn=1,alertthisdn=1,answercallid=1,dropthisdn=1,"
    "divertcallid=1,initcallid=1,";

// Check walks these member pointers in one loop. A text field missing here is still compared by
// the == checks, but not searched for commas or traced back to the text.
std::string kova::CPopSettings::*const kTextFields[] = {
    &kova::CPopSettings::m_strRemedyServer,  &kova::CPopSettings::m_strForm,
    &kova::CPopSettings::m_strWebServer,     &kova::CPopSettings::m_strWebView,
    &kova::CPopSettings::m_strContext,       &kova::CPopSettings::m_strThisDNField,
    &kova::CPopSettings::m_strCallIdField,   &kova::CPopSettings::m_strCallerIdField,
    &kova::CPopSettings::m_strCalledIdField, &kova::CPopSettings::m_strAlertTSField,
    &kova::CPopSettings::m_strAnswerTSField, &kova::CPopSettings::m_strDropTSField,
    &kova::CPopSettings::m_strDivertTSField, &kova::CPopSettings::m_strInitTSField,
    &kova::CPopSettings::m_strSetFocusField, &kova::CPopSettings::m_strUserDataField,
    &kova::CPopSettings::m_strAgentIdField,  &kova::CPopSettings::m_strDirectionField,
    &kova::CPopSettings::m_strNWCallIdField, &kova::CPopSettings::m_strDigitsField,
    &kova::CPopSettings::m_strCallInfoField, &kova::CPopSettings::m_strTickCheckbox,
};

// Compares a record before and after one parse of text; a trap stops the run, so that libFuzzer
// keeps the input.
void Check(const kova::CPopSettings& before, const kova::CPopSettings& after,
           const std::string& text) {
    for (std::string kova::CPopSettings::*field : kTextFields) {
        const std::string& value = after.*field;
        // Only a changed field is judged: after the text "Form=A" the server may still be "srv",
        // which is not in that text. A field set to "A,B" traps on the comma; one that became
        // empty passes, since find of an empty string succeeds.
        if (value != before.*field &&
            (value.find(',') != std::string::npos || text.find(value) == std::string::npos)) {
            __builtin_trap();
        }
    }
    // Checked even when the text did not touch the mode, so both start records must hold 1 or 2 as
    // well.
    if (after.m_nPopFormOpenMode != 1 && after.m_nPopFormOpenMode != 2) {
        __builtin_trap();
    }
    // One direction only: a flag may go from false to true, but true to false traps.
    if ((before.m_bPopOnAlerting && !after.m_bPopOnAlerting) ||
        (before.m_bPopOnAnswer && !after.m_bPopOnAnswer) ||
        (before.m_bPopOnDrop && !after.m_bPopOnDrop) ||
        (before.m_bPopOnDivert && !after.m_bPopOnDivert) ||
        (before.m_bPopOnInitiate && !after.m_bPopOnInitiate) ||
        (before.m_bAgentLogin && !after.m_bAgentLogin) ||
        (before.m_bSaveFormOnPop && !after.m_bSaveFormOnPop)) {
        __builtin_trap();
    }
    // An AgentLogin text touches nothing else.
    if (text.rfind("AgentLogin=", 0) == 0) {
        kova::CPopSettings expected = before;
        // Taking over the one flag that may differ lets the comparison cover the rest of the
        // record.
        expected.m_bAgentLogin = after.m_bAgentLogin;
        if (!(expected == after)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Built on the first input and then only copied, so nothing carries over from one input to the
    // next. It is parsed as the thick client even when the text after it is read as the thin one.
    static const kova::CPopSettings configured = [] {
        kova::CPopSettings settings;
        settings.ParseCustomSettings(kConfigured, kova::ClientThick);
        return settings;
    }();
    for (const int clientType : {kova::ClientThick, kova::ClientThin}) {
        for (const kova::CPopSettings& start : {kova::CPopSettings{}, configured}) {
            // Parsing works on a copy, because Check still needs start as it was.
            kova::CPopSettings settings = start;
            settings.ParseCustomSettings(text, clientType);
            Check(start, settings, text);
            const kova::CPopSettings once = settings;
            // Parses into the same record, not a new copy, so a setting that appends or toggles
            // would differ from once.
            settings.ParseCustomSettings(text, clientType);
            // The same text again changes nothing more.
            if (!(settings == once)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
