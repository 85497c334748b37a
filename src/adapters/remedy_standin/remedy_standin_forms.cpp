// The stand-in's forms: opening and loading form windows, fields, saves and queries.
#include "adapters/remedy_standin/remedy_standin.h"

#include <algorithm>

#include "adapters/remedy_standin/remedy_qualification.h"
#include "adapters/remedy_standin/remedy_standin_objects.h"

namespace kova {

namespace {

constexpr const char* kEntryIdField = "1";

}  // namespace

std::unique_ptr<IRemedyForm> CRemedyStandin::MakeForm(RemedyWindow window) {
    return std::make_unique<CForm>(shared_from_this(), window);
}

// The pointer goes into m_windows, so opening or removing a window can invalidate it. Use it only
// under the lock and look the handle up again after such a change.
CRemedyStandin::CWindow* CRemedyStandin::FindWindowLocked(RemedyWindow window) {
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [window](const CWindow& w) { return w.m_hWindow == window; });
    return found == m_windows.end() ? nullptr : &*found;
}

const CRemedyStandin::CWindow* CRemedyStandin::FindWindowLocked(RemedyWindow window) const {
    // Casting const away is sound here because the other overload only searches and changes
    // nothing.
    return const_cast<CRemedyStandin*>(this)->FindWindowLocked(window);
}

ComResult CRemedyStandin::CheckSession(std::int32_t loginHandle, const std::string& server,
                                       const std::string& formName) const {
    // Handle 0 passes without being looked up, but still needs a logged-in user. Any other handle
    // must be in m_loginHandles.
    const bool handleKnown = loginHandle == 0 || m_loginHandles.count(loginHandle) != 0;
    if (!m_bRunning || !m_bLoggedIn || !handleKnown || server.empty() || formName.empty()) {
        return kComFail;
    }
    return kComOk;
}

RemedyWindow CRemedyStandin::OpenWindowLocked(const std::string& formName, const std::string& mode,
                                              StandinFields fields) {
    CWindow window;
    // Counting up before use gives each window a handle of its own, so an object made for a closed
    // window can't reach a later one.
    window.m_hWindow = ++m_hLastWindow;
    window.m_strForm = formName;
    window.m_strMode = mode;
    window.m_fields = std::move(fields);
    m_windows.push_back(std::move(window));
    // The new window goes to the back of the activation order, which makes it the active one that
    // GetActiveForm returns.
    m_activation.push_back(m_windows.back().m_hWindow);
    return m_windows.back().m_hWindow;
}

ComResult CRemedyStandin::OpenForm(std::int32_t loginHandle, const std::string& server,
                                   const std::string& formName, std::int32_t openMode,
                                   std::unique_ptr<IRemedyForm>& form) {
    // Cleared before any check, so every failure leaves the caller with a null form.
    form.reset();
    std::lock_guard lock(m_mutex);
    ComResult code = CheckSession(loginHandle, server, formName);
    // TakeFailure is asked only once the session check has passed, so a request refused for its
    // session leaves an injected failure in place for a later one.
    if (Failed(code) || TakeFailure(StandinOperation::OpenForm, code)) {
        return code;
    }
    if (openMode != 1 && openMode != 2) {
        return kComFail;
    }
    // Both modes start without fields. The title is built from form and mode, so mode 1 on a form
    // named Case reads "Case - New".
    const RemedyWindow window = OpenWindowLocked(formName, openMode == 1 ? "New" : "Search", {});
    RecordLocked("open", FindWindowLocked(window));
    form = MakeForm(window);
    return kComOk;
}

ComResult CRemedyStandin::LoadForm(std::int32_t loginHandle, const std::string& server,
                                   const std::string& formName, const std::string& entryId,
                                   std::int32_t openMode, std::unique_ptr<IRemedyForm>& form) {
    form.reset();
    std::lock_guard lock(m_mutex);
    ComResult code = CheckSession(loginHandle, server, formName);
    if (Failed(code) || TakeFailure(StandinOperation::LoadForm, code)) {
        return code;
    }
    // Find returns a copy, so edits in the window don't touch the saved entry until SaveChanges
    // merges them back. Two windows may show the same entry with different unsaved values.
    std::optional<StandinFields> fields = m_entries.Find(formName, entryId);
    if (openMode != 4 || !fields) {
        return kComFail;
    }
    const RemedyWindow window = OpenWindowLocked(formName, "Modify", std::move(*fields));
    RecordLocked("load", FindWindowLocked(window), {}, entryId);
    form = MakeForm(window);
    return kComOk;
}

ComResult CRemedyStandin::GetActiveForm(std::unique_ptr<IRemedyForm>& form) {
    form.reset();
    std::lock_guard lock(m_mutex);
    ComResult code = kComOk;
    if (!m_bRunning || TakeFailure(StandinOperation::GetActiveForm, code)) {
        return m_bRunning ? code : kComFail;
    }
    // With no form window open the answer is still kComOk, with a null form, so callers must test
    // the pointer as well as the code.
    if (!m_activation.empty()) {
        form = MakeForm(m_activation.back());
    }
    return kComOk;
}

ComResult CRemedyStandin::SaveAsNewEntry(RemedyWindow window, std::string& entryId) {
    entryId.clear();
    std::lock_guard lock(m_mutex);
    CWindow* found = FindWindowLocked(window);
    ComResult code = kComOk;
    if (found == nullptr || TakeFailure(StandinOperation::SaveAsNewEntry, code)) {
        return found == nullptr ? kComFail : code;
    }
    // Reports success with entryId still empty and leaves mode, fields and entries unchanged.
    if (m_bSaveGivesNoId) {
        RecordLocked("save new without id", found);
        return kComOk;
    }
    // In any mode, as the desktop client's save-as-new: the window's fields become a new
    // entry, which the window then shows; the entry it showed before stays as it was saved.
    entryId = m_entries.Add(found->m_strForm, found->m_fields);
    found->m_strMode = "Modify";
    // Add set field 1 only in its own copy, so the window gets the id here. SaveChanges later
    // reads it to find the entry. If the form's last id was 3, a window showing entry
    // 000000000000001 now shows 000000000000004.
    found->m_fields[kEntryIdField] = entryId;
    RecordLocked("save new", found, {}, entryId);
    EntriesChangedLocked();
    return kComOk;
}

ComResult CRemedyStandin::SaveChanges(RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    CWindow* found = FindWindowLocked(window);
    ComResult code = kComOk;
    if (found == nullptr || TakeFailure(StandinOperation::SaveChanges, code)) {
        return found == nullptr ? kComFail : code;
    }
    // Field 1 tells which entry to update. It is trustworthy in a Modify window because LoadForm
    // copies it from the entry, SaveAsNewEntry writes it, and PutValue refuses to change it.
    const std::string entryId = found->m_fields[kEntryIdField];
    if (found->m_strMode != "Modify" ||
        !m_entries.Update(found->m_strForm, entryId, found->m_fields)) {
        return kComFail;
    }
    RecordLocked("save changes", found, {}, entryId);
    EntriesChangedLocked();
    return kComOk;
}

ComResult CRemedyStandin::BringForward(RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    CWindow* found = FindWindowLocked(window);
    if (found == nullptr) {
        return kComFail;
    }
    ActivateLocked(window);
    RecordLocked("bring forward", found);
    return kComOk;
}

ComResult CRemedyStandin::GetField(RemedyWindow window, const std::string& fieldId,
                                   std::unique_ptr<IRemedyField>& field) {
    field.reset();
    std::lock_guard lock(m_mutex);
    ComResult code = kComOk;
    // The field need not exist in the window yet: any id that is neither empty nor refused gives
    // an object, and the first PutValue creates the field. These checks come before TakeFailure,
    // so a refused field doesn't call on an injected failure.
    if (FindWindowLocked(window) == nullptr || fieldId.empty() ||
        m_refusedFields.count(fieldId) != 0) {
        return kComFail;
    }
    if (TakeFailure(StandinOperation::GetField, code)) {
        return code;
    }
    field = std::make_unique<CField>(shared_from_this(), window, fieldId);
    return kComOk;
}

ComResult CRemedyStandin::GiveFieldFocus(RemedyWindow window, const std::string& fieldId) {
    std::lock_guard lock(m_mutex);
    CWindow* found = FindWindowLocked(window);
    ComResult code = kComOk;
    if (found == nullptr || fieldId.empty() || m_refusedFields.count(fieldId) != 0) {
        return kComFail;
    }
    if (TakeFailure(StandinOperation::GiveFieldFocus, code)) {
        return code;
    }
    // Only the id is noted. The field need not have been written, and the activation order stays
    // as it was, unlike in BringForward.
    found->m_strFocusField = fieldId;
    RecordLocked("focus", found, fieldId);
    return kComOk;
}

ComResult CRemedyStandin::Query(RemedyWindow window, const std::string& qualification,
                                std::unique_ptr<IRemedyQueryResultList>& results) {
    results.reset();
    std::lock_guard lock(m_mutex);
    CWindow* found = FindWindowLocked(window);
    ComResult code = kComOk;
    if (found == nullptr || TakeFailure(StandinOperation::Query, code)) {
        return found == nullptr ? kComFail : code;
    }
    // A qualification that can't be parsed fails before anything is recorded, so the report holds
    // only queries that ran.
    const std::optional<CRemedyQualification> parsed = ParseQualification(qualification);
    if (!parsed) {
        return kComFail;
    }
    RecordLocked("query", found, {}, qualification);
    // Searches the saved entries of the window's form, not unsaved values in open windows. No
    // match still gives kComOk, with an empty list.
    results = std::make_unique<CQueryResultList>(
        shared_from_this(),
        m_entries.Match(found->m_strForm, parsed->m_strFieldId, parsed->m_strValue));
    return kComOk;
}

ComResult CRemedyStandin::GetName(RemedyWindow window, std::string& name) {
    name.clear();
    std::lock_guard lock(m_mutex);
    const CWindow* found = FindWindowLocked(window);
    if (found == nullptr) {
        return kComFail;
    }
    name = found->m_strForm;
    return kComOk;
}

ComResult CRemedyStandin::GetValue(RemedyWindow window, const std::string& fieldId,
                                   std::string& value) {
    value.clear();
    std::lock_guard lock(m_mutex);
    const CWindow* found = FindWindowLocked(window);
    if (found == nullptr) {
        return kComFail;
    }
    // Uses find rather than the index operator, so reading doesn't create the field. A field never
    // written gives an empty value and kComOk.
    const auto field = found->m_fields.find(fieldId);
    if (field != found->m_fields.end()) {
        value = field->second;
    }
    return kComOk;
}

ComResult CRemedyStandin::PutValue(RemedyWindow window, const std::string& fieldId,
                                   const std::string& value) {
    std::lock_guard lock(m_mutex);
    CWindow* found = FindWindowLocked(window);
    ComResult code = kComOk;
    if (found == nullptr || fieldId == kEntryIdField) {
        return kComFail;  // the entry id is the desktop client's to set
    }
    if (TakeFailure(StandinOperation::PutValue, code)) {
        return code;
    }
    // Changes the window alone; the saved entries follow on SaveAsNewEntry or SaveChanges.
    found->m_fields[fieldId] = value;
    RecordLocked("write", found, fieldId, value);
    return kComOk;
}

}  // namespace kova
