// Caller lookup: the qualification, the query and opening the match.
#include "pop/caller_lookup.h"

#include <memory>

#include "foundation/diagnostic_log.h"

namespace kova {

// The two parts are treated differently: a bad character in the field id refuses the lookup, while
// a quote in the number is escaped. Field 8 with the number 5"5 gives '8'="5""5".
std::optional<std::string> BuildQualification(const std::string& fieldId,
                                              const std::string& number) {
    for (const char c : fieldId) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the
        // cast keeps a field id with such bytes from being refused.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || byte < 0x20 || byte == 0x7F) {
            return std::nullopt;
        }
    }
    std::string text = "'" + fieldId + "'=\"";
    for (const char c : number) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    text += '"';
    return text;
}

void Remedy4Fields(CRemedyAutomation& automation, const CRemedySession& session, IRemedyForm& form,
                   const std::string& callerId, const std::string& calledId) {
    const CPopSettings& settings = automation.Settings();
    const bool byCaller = !settings.m_strCallerIdField.empty();
    const std::string& field = byCaller ? settings.m_strCallerIdField : settings.m_strCalledIdField;
    const std::string& number = byCaller ? callerId : calledId;

    const std::optional<std::string> qualification = BuildQualification(field, number);
    if (!qualification) {
        AppendLog("CMainDlg::Remedy4Fields - search field id refused, no lookup");
        return;
    }
    std::unique_ptr<IRemedyQueryResultList> results;
    const ComResult code = form.Query(*qualification, results);
    if (code != kComOk || !results) {
        AppendLog("CMainDlg::Remedy4Fields - Query failed");
        automation.ShowNotice("Kova", "Remedy CallerID lookup failed", kLookupNoticeTimeLimit);
        return;
    }
    std::int32_t count = 0;
    const bool counted = Succeeded(results->GetCount(count));
    if (!counted) {
        count = 0;
    }
    if (count <= 0) {
        AppendLog(*qualification);
        automation.ShowNotice("Kova", "No records matching this telephone number",
                              kLookupNoticeTimeLimit);
        return;
    }
    std::unique_ptr<IRemedyQueryResultEntry> entry;
    results->GetEntry(count, entry);
    if (!entry) {
        return;
    }
    std::string entryId;
    entry->GetEntryId(entryId);
    if (entryId.empty() || settings.m_strRemedyServer.empty() || settings.m_strForm.empty() ||
        !session.m_spApplication) {
        return;
    }
    std::unique_ptr<IRemedyForm> loaded;
    session.m_spApplication->LoadForm(session.m_nLoginHandle, settings.m_strRemedyServer,
                                      settings.m_strForm, entryId, 4, 1, loaded);
}

}  // namespace kova
