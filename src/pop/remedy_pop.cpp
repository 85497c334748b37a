// The full pop: slots, attach, closing earlier forms, autosearch, the form choice, filling,
// saving and restoring the previously active form window.
#include "pop/remedy_pop.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "foundation/diagnostic_log.h"
#include "pop/caller_lookup.h"
#include "pop/com_error_text.h"

namespace kova {
namespace {

void LogEmptySlots(const CRemedyAutomation& automation, const CPopSlots& slots) {
    const std::pair<const std::string*, const char*> lines[] = {
        {&slots.m_strThisDN, "Remedy This/Target DN option not set for this telephony state"},
        {&slots.m_strSetFocus, "Remedy set focus option not set for this telephony state"},
        {&slots.m_strCallId, "Remedy CallID option not set for this telephony state"},
        {&slots.m_strCallerId, "Remedy CallerID option not set for this telephony state"},
        {&slots.m_strCalledId, "Remedy CalledID option not set for this telephony state"},
        {&slots.m_strTimestamp, "Remedy timestamp option not set for this telephony state"},
        {&slots.m_strUserData, "Remedy Userdata option not set for this telephony state"},
        {&slots.m_strAgentId, "Remedy AgentID option not set for this telephony state"},
        {&slots.m_strDigits, "Remedy collected digits option not set for this telephony state"},
        {&slots.m_strDirection, "Remedy Direction option not set for this telephony state"},
        {&slots.m_strNWCallId, "Remedy network call id option not set for this telephony state"},
    };
    for (const auto& [slot, line] : lines) {
        if (slot->empty()) {
            automation.LogFull(line);
        }
    }
}

}  // namespace

const CRemedyPop::CChoiceTexts CRemedyPop::kPopTexts = {
    "Active form was specified form - using this form",
    "No form found and SaveForm option set and we have a valid entry id so opening form by "
    "entryid",
    "No form found so opening new form",
    "A form was found but not specified form and stealth mode not set for this event type - "
    "open by entryid",
    "A form was found but not specified form and stealth mode not set for this event type",
};

const CRemedyPop::CChoiceTexts CRemedyPop::kCallInfoTexts = {
    "PostCallInfoThick - active form was specified form - using this form",
    "PostCallInfoThick - no form found and SaveForm option set and we have a valid entry id so "
    "opening form by entryid",
    "PostCallInfoThick - no form found so opening new form",
    "PostCallInfoThick - a form was found but not specified form and stealth mode not set for "
    "this event type - open by entryid",
    "PostCallInfoThick - a form was found but not specified form and stealth mode not set for "
    "this event type",
};

CRemedyPop::CRemedyPop(CRemedyUserPorts ports, INoticeWindow& notices, IMainLoop& mainLoop,
                       ILoginDialog& loginDialog, const CPopConfiguration& configuration,
                       const CLineState& lineState, const CCallList& calls)
    : m_automation(ports, notices, mainLoop, loginDialog, configuration, lineState),
      m_calls(calls) {}

RemedyWindow CRemedyPop::FormArea() {
    const CRemedyUserPorts& ports = m_automation.Ports();
    const RemedyWindow frame = ports.m_windowFinder.FindFrameWindow();
    return frame == kNoRemedyWindow ? kNoRemedyWindow : ports.m_windowFinder.FindFormArea(frame);
}

ComResult CRemedyPop::Attach(CRemedySession& session) {
    const ComResult attached = m_automation.AttachRemedyUser(session);
    if (Failed(attached)) {
        return attached;
    }
    std::int32_t loginState = 0;
    const ComResult asked = session.m_spApplication->GetLoginState(loginState);
    if (Failed(asked)) {
        AppendLog("CMainDlg::PostToRemedy. " + ComErrorText(asked));
        // Without an answer there is no logged-in user to rely on.
        return kComFail;
    }
    return loginState == 0 ? kComFail : kComOk;
}

int CRemedyPop::CloseEarlierForms(CRemedySession& session, const std::string& timeStamp) {
    const CPopSettings& settings = m_automation.Settings();
    std::set<RemedyWindow> handled;
    for (int round = 0;; ++round) {
        if (round == kCloseRounds) {
            AppendLog("CMainDlg::PostToRemedy - closing earlier forms stopped after 20 rounds");
            return 0;
        }
        std::unique_ptr<IRemedyForm> form;
        if (!m_automation.FindAndActivateForm(*session.m_spApplication, form)) {
            return 0;
        }
        const RemedyWindow window = m_automation.FormWindow();
        if (!handled.insert(window).second) {
            AppendLog(
                "CMainDlg::PostToRemedy - a form window did not close, closing earlier "
                "forms stopped");
            return 0;
        }
        if (!form) {
            continue;
        }
        if (!settings.m_strDropTSField.empty()) {
            m_automation.SetFieldValue(*form, settings.m_strDropTSField, timeStamp);
        }
        if (settings.m_nStatusChange != -1) {
            m_automation.SetStatusField(*form, settings.m_nStatusChange);
        }
        // A form that shows a saved entry gets its changes saved; saving it as new would
        // leave that entry without them and copy it.
        const std::optional<std::string> shown = EntryIdShown(*form);
        if (shown && !shown->empty()) {
            form->SaveChanges();
        } else {
            std::string entryId;
            form->SaveAsNewEntry(entryId);
            if (entryId.empty()) {
                form->SaveChanges();
            }
        }
        form.reset();
        const RemedyWindow area = FormArea();
        if (area == kNoRemedyWindow) {
            return -1;
        }
        m_automation.Ports().m_formWindows.DestroyFormWindow(area, window);
    }
}

void CRemedyPop::ChooseFromActive(const CRemedySession& session, bool stealth,
                                  const CChoiceTexts& texts, std::unique_ptr<IRemedyForm>& form,
                                  RemedyWindow& remembered) {
    const CPopSettings& settings = m_automation.Settings();
    IRemedyApplication& application = *session.m_spApplication;
    if (m_automation.ActiveFormIsConfigured(application, form)) {
        m_automation.LogFull(texts.m_pszActiveIsConfigured);
        return;
    }
    if (settings.m_bRestoreActive) {
        const RemedyWindow area = FormArea();
        if (area != kNoRemedyWindow) {
            remembered = m_automation.Ports().m_formWindows.GetActiveFormWindow(area);
        }
    }
    const bool byEntryId = settings.m_bSaveFormOnPop && !m_strEntryId.empty();
    if (!form) {
        if (byEntryId) {
            m_automation.LoadFormByEntryId(session, m_strEntryId, form);
            m_automation.LogFull(texts.m_pszLoadByEntryId);
        } else {
            m_automation.OpenNewForm(session, form);
            m_automation.LogFull(texts.m_pszOpenNew);
        }
        return;
    }
    if (stealth) {
        return;
    }
    m_automation.LogFull(texts.m_pszOtherFormSearch);
    const bool found = byEntryId ? m_automation.FindOpenRecord(application, m_strEntryId, form)
                                 : m_automation.FindAndActivateForm(application, form);
    if (found) {
        return;
    }
    if (byEntryId) {
        m_automation.LoadFormByEntryId(session, m_strEntryId, form);
    } else {
        m_automation.OpenNewForm(session, form);
        m_automation.LogFull(texts.m_pszOtherFormOpenNew);
    }
}

std::optional<std::string> CRemedyPop::EntryIdShown(IRemedyForm& form) {
    std::unique_ptr<IRemedyField> entryField;
    std::string entryId;
    if (Failed(form.GetFieldByNumber(1, entryField)) || !entryField ||
        Failed(entryField->GetValue(entryId))) {
        return std::nullopt;
    }
    return entryId;
}

RemedyWindow CRemedyPop::SavedFormWindow(IRemedyForm& form) {
    std::string name;
    if (Failed(form.GetName(name)) || name.empty()) {
        name = m_automation.Settings().m_strForm;
    }
    // The frame's windows of the saved form's name. The form was brought forward before it
    // was filled, so the form area's active window is the one; without a form area only a
    // window that is the only one of its name can be told to be it.
    const std::vector<RemedyWindow> windows = m_automation.FormWindows(name);
    const RemedyWindow area = FormArea();
    if (area != kNoRemedyWindow) {
        const RemedyWindow active = m_automation.Ports().m_formWindows.GetActiveFormWindow(area);
        if (active != kNoRemedyWindow &&
            std::find(windows.begin(), windows.end(), active) != windows.end()) {
            return active;
        }
    }
    return windows.size() == 1 ? windows.front() : kNoRemedyWindow;
}

void CRemedyPop::SaveForm(const CRemedySession& session, IRemedyForm& form) {
    // Changes are saved only into the entry this call saved. Any other form is saved as a new
    // entry: an earlier call's reopened entry must not receive a new call's data, and a
    // diverted call's entry id left behind must not keep the next call's new form unsaved.
    const std::optional<std::string> shown = EntryIdShown(form);
    if (!m_strEntryId.empty() && shown == m_strEntryId) {
        const ComResult code = form.SaveChanges();
        if (Failed(code)) {
            AppendLog(ComErrorText(code));
        }
        return;
    }
    std::string entryId;
    const ComResult code = form.SaveAsNewEntry(entryId);
    if (Failed(code)) {
        AppendLog(ComErrorText(code));
        // Closing it now would lose the call's data.
        AppendLog("CMainDlg::PostToRemedy - the form was not saved, it stays open");
        return;
    }
    if (entryId.empty()) {
        AppendLog("CMainDlg::PostToRemedy - the save gave no entry id, the form stays open");
        return;
    }
    m_strEntryId = entryId;
    AppendLog("EntryID: " + m_strEntryId);
    const CRemedyUserPorts& ports = m_automation.Ports();
    const RemedyWindow saved = SavedFormWindow(form);
    if (saved == kNoRemedyWindow) {
        // It shows the saved entry already; loading it again would show it twice.
        AppendLog("CMainDlg::PostToRemedy - the saved form's window was not found, it stays open");
    } else {
        ports.m_formWindows.CloseWindow(saved);
        const CPopSettings& settings = m_automation.Settings();
        std::unique_ptr<IRemedyForm> reopened;
        session.m_spApplication->LoadForm(session.m_nLoginHandle, settings.m_strRemedyServer,
                                          settings.m_strForm, m_strEntryId, 4, 1, reopened);
    }
    const RemedyWindow frame = ports.m_windowFinder.FindFrameWindow();
    if (frame != kNoRemedyWindow) {
        m_automation.BringToForeground(frame);
    }
}

void CRemedyPop::RestoreActive(RemedyWindow remembered) {
    if (!m_automation.Settings().m_bRestoreActive || remembered == kNoRemedyWindow) {
        return;
    }
    const RemedyWindow frame = m_automation.Ports().m_windowFinder.FindFrameWindow();
    if (frame != kNoRemedyWindow) {
        m_automation.ActivateFormWindow(frame, remembered);
    }
}

bool CRemedyPop::NamesServerAndForm(const CPopSettings& settings) {
    if (settings.m_strRemedyServer.empty()) {
        AppendLog("Remedy Server name not set");
        return false;
    }
    if (settings.m_strForm.empty()) {
        AppendLog("Remedy Form name not set");
        return false;
    }
    return true;
}

int CRemedyPop::FinishPop(CRemedySession& session, std::unique_ptr<IRemedyForm>& form,
                          RemedyWindow remembered) {
    if (m_automation.Settings().m_bSaveFormOnPop) {
        SaveForm(session, *form);
    }
    form.reset();
    session = CRemedySession{};
    RestoreActive(remembered);
    return 0;
}

int CRemedyPop::AfterUnexpected(RemedyWindow remembered) {
    AppendLog("CMainDlg::PostToRemedy.  Unexpected exception");
    RestoreActive(remembered);
    return 0;
}

int CRemedyPop::PostToRemedy(const CPopCall& received) {
    // The notices and the login dialog let other messages through before this returns; the
    // caller's record may change meanwhile, so the pop works on its own copy.
    const CPopCall call = received;
    const CRemedyAutomation::CSettingsSnapshot snapshot(m_automation);
    const int state = call.m_nState;
    const std::string digits = call.m_strDigits.value_or("");
    const std::string nwCallId = call.m_strNWCallId.value_or("");
    m_automation.LogFull(
        "CMainDlg::PostToRemedy begin, " + PopStateName(state) + ", DN: " + call.m_strDN +
        ", CallID: " + call.m_strCallId + ", CallerID: " + call.m_strCallerId +
        ", CalledID: " + call.m_strCalledId + ", Timestamp: " + call.m_strTimeStamp +
        ", Userdata: " + call.m_strUserData + ", AgentID: " + call.m_strAgentId +
        ", role: " + RoleText(call.m_nRole) + ", Digits: " + digits + ", NWCallID: " + nwCallId);
    if (call.m_strCallId.empty() && call.m_strCallerId.empty() && call.m_strCalledId.empty() &&
        call.m_strTimeStamp.empty() && call.m_strUserData.empty() && call.m_strAgentId.empty() &&
        digits.empty() && nwCallId.empty()) {
        AppendLog("PostToRemedy - no data to post");
        return 0;
    }
    RemedyWindow remembered = kNoRemedyWindow;
    try {
        const CPopSettings& settings = m_automation.Settings();
        if (!NamesServerAndForm(settings)) {
            return -1;
        }
        const CPopSlots slots = FillSlots(state, settings);
        LogEmptySlots(m_automation, slots);

        CRemedySession session;
        const ComResult attached = Attach(session);
        if (attached != kComOk) {
            return attached;
        }
        if (settings.m_bCloseExistingForms && state == PopAlerting &&
            CloseEarlierForms(session, call.m_strTimeStamp) == -1) {
            return -1;
        }
        std::unique_ptr<IRemedyForm> form;
        if (settings.m_bAutoSearch) {
            const ComResult code = session.m_spApplication->OpenForm(
                session.m_nLoginHandle, settings.m_strRemedyServer, settings.m_strForm,
                settings.m_nPopFormOpenMode, 1, form);
            if (!form) {
                AppendLog("AutoSearch Failed to load a Remedy form.  Aborting load");
                return kComFail;
            }
            if (Failed(code)) {
                AppendLog("AutoSearch RemedyForm->OpenForm error: 0x" + HexCode(code));
                return kComFail;
            }
            Remedy4Fields(m_automation, session, *form, call.m_strCallerId, call.m_strCalledId);
            return 0;
        }

        const bool newCall =
            (state == PopAlerting || state == PopConnected || state == PopInitiated) &&
            m_calls.CountCalls() <= 1 && !(state == PopConnected && settings.m_bPopOnAlerting);
        if (newCall && settings.m_bNewFormNewCall && state != PopInitiated) {
            m_automation.OpenNewForm(session, form);
            m_automation.LogFull("New call - opening new form");
        } else if (state == PopConnected && settings.m_bSaveFormOnPop && m_strEntryId.empty()) {
            m_automation.OpenNewForm(session, form);
            m_automation.LogFull("New call - opening new form");
        } else if (state == PopInitiated && settings.m_bNewFormNewCall &&
                   !settings.StateFlags(PopInitiated).m_bStealth) {
            m_automation.OpenNewForm(session, form);
            m_automation.LogFull("New call, initiated event - opening new form");
        } else {
            ChooseFromActive(session, settings.StateFlags(state).m_bStealth, kPopTexts, form,
                             remembered);
        }
        if (!form) {
            AppendLog("CMainDlg::PostToRemedy Remedy form could not be found.  Aborting...");
            return 0;
        }

        form->BringForward();
        const std::pair<const std::string*, const std::string*> writes[] = {
            {&slots.m_strThisDN, &call.m_strDN},
            {&slots.m_strCallId, &call.m_strCallId},
            {&slots.m_strNWCallId, &nwCallId},
            {&slots.m_strCallerId, &call.m_strCallerId},
            {&slots.m_strCalledId, &call.m_strCalledId},
            {&slots.m_strTimestamp, &call.m_strTimeStamp},
            {&slots.m_strUserData, &call.m_strUserData},
            {&slots.m_strAgentId, &call.m_strAgentId},
            {&slots.m_strDigits, &digits},
        };
        for (const auto& [slot, value] : writes) {
            m_automation.WriteField(form.get(), *slot, *value, false);
        }
        m_automation.WriteField(form.get(), slots.m_strDirection, RoleText(call.m_nRole), false);
        if (!slots.m_strSetFocus.empty()) {
            const ComResult focus = form->GiveFieldFocus(slots.m_strSetFocus);
            if (Failed(focus)) {
                AppendLog("RemedyForm->GiveFieldFocus(SetFocusField) error: 0x" + HexCode(focus));
            }
        }
        return FinishPop(session, form, remembered);
    } catch (...) {
        return AfterUnexpected(remembered);
    }
}

int CRemedyPop::PostCallInfoThick(const std::string& line) {
    const CRemedyAutomation::CSettingsSnapshot snapshot(m_automation);
    m_automation.LogFull("CMainDlg::PostCallinfoThick " + line);
    RemedyWindow remembered = kNoRemedyWindow;
    try {
        const CPopSettings& settings = m_automation.Settings();
        if (!NamesServerAndForm(settings)) {
            return -1;
        }
        if (settings.m_strCallInfoField.empty()) {
            m_automation.LogFull("Remedy Callinfo option not set for this telephony state");
            return -1;
        }
        CRemedySession session;
        const ComResult attached = Attach(session);
        if (attached != kComOk) {
            return attached;
        }
        std::unique_ptr<IRemedyForm> form;
        ChooseFromActive(session, settings.m_bCallInfoStealth, kCallInfoTexts, form, remembered);
        if (!form) {
            AppendLog("CMainDlg::PostCallInfoThick, no valid Remedy form object, aborting.");
            return 0;
        }
        if (!settings.m_bCallInfoStealth) {
            form->BringForward();
        }
        m_automation.WriteField(form.get(), settings.m_strCallInfoField, line, true);
        return FinishPop(session, form, remembered);
    } catch (...) {
        return AfterUnexpected(remembered);
    }
}

}  // namespace kova
