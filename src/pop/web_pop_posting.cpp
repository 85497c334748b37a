// CWebPop's posting: the two timers, writing the pending values into the form with retries,
// reading each back, and ticking the check box group.
#include "pop/web_pop.h"

#include <array>
#include <optional>

#include "foundation/diagnostic_log.h"
#include "foundation/utf8_text.h"
#include "pop/web_pop_script.h"
#include "pop/web_pop_url.h"

namespace kova {
namespace {

// One value of the pending pop and where it goes.
struct CPendingValue {
    // Both pointers borrow strings from the settings, m_pending or kNoText and are dereferenced
    // without a check, so they must not be null.
    const std::string* m_pFieldId;
    const std::string* m_pText;
    bool m_bEnabled;
};

// Stands in for the digits when the call has none: the pointer stays valid and the emptiness test
// in PostValues skips the field.
const std::string kNoText;

}  // namespace

void CWebPop::OnPostTimer() {
    // Killed before the pass, because a failed pass starts this same timer again; killing it
    // afterwards would cancel the retry.
    m_ports.m_mainLoop.KillTimer(this, kPostTimerId);
    const PostOutcome outcome = PostValues();
    // The tick follows the last attempt only, and none follows a pop that ended.
    if (outcome == PostOutcome::Retrying || outcome == PostOutcome::Ended) {
        return;
    }
    // Reached after Posted, Failed and NothingToPost alike, so the tick is still due when the
    // attempts ran out or there was nothing to write.
    if (TickApplies()) {
        m_ports.m_mainLoop.StartTimer(this, kTickTimerId, kTickTimerMs, [this] { OnTickTimer(); });
        SetStage(StageEventWaitToTick,
                 "CMainDlg::OnTimer ThinEventstage set to StageEventWaitToTick");
    } else {
        SetStage(StageEventNotStarted,
                 "CMainDlg::OnTimer ThinEventstage set to StageEventNotStarted");
    }
}

void CWebPop::OnTickTimer() {
    m_ports.m_mainLoop.KillTimer(this, kTickTimerId);
    if (TickApplies()) {
        // The box is ticked in our form only.
        switch (m_bBrowser ? CheckPage() : PageCheck::OurForm) {
            case PageCheck::NotOurForm:
                return;
            case PageCheck::Unreadable:
                // A plain Error leaves the browser held and the page not marked silent, so
                // EndIfLost gives false: the tick is skipped and the stage resets below.
                if (EndIfLost()) {
                    return;
                }
                break;
            case PageCheck::OurForm:
                // A pop without a browser lands here too, and TickCheckbox then logs that and
                // returns. Its result is not used: a silent page is learned from m_bPageSilent,
                // and after any other failure the stage just resets below.
                TickCheckbox(Settings().m_strTickCheckbox);
                if (m_bPageSilent) {
                    DropForSilentPage();
                    return;
                }
                break;
        }
    }
    // The retry count stays: it counts the pop's attempts, which the tick does not renew.
    SetStage(StageEventNotStarted, "CMainDlg::OnTimer ThinEventstage set to StageEventNotStarted");
}

bool CWebPop::TickApplies() const {
    const CPopSettings& settings = Settings();
    const int state = m_pending.m_nState;
    const bool stateTicks = (state == PopAlerting || state == PopConnected) &&
                            settings.StateFlags(state).m_bTickCheckbox;
    return stateTicks && !settings.m_strTickCheckbox.empty();
}

bool CWebPop::PostThinData() {
    // False covers more than failure: there may have been nothing to post, or a retry may already
    // be waiting on the post timer.
    return PostValues() == PostOutcome::Posted;
}

// Makes one pass over the eight values and writes those that are enabled and not empty, in the
// order of the array. A retry is a whole new pass, so fields written before are written again.
CWebPop::PostOutcome CWebPop::PostValues() {
    const int state = m_pending.m_nState;
    if (state != PopAlerting && state != PopConnected) {
        return PostOutcome::NothingToPost;
    }
    const CPopSettings& settings = Settings();
    const CStateFlags& flags = settings.StateFlags(state);
    const std::array<CPendingValue, 8> values{{
        {&settings.m_strThisDNField, &m_pending.m_strDN, flags.m_bThisDN},
        {&settings.m_strCallerIdField, &m_pending.m_strCallerId, flags.m_bCallerId},
        {&settings.m_strCalledIdField, &m_pending.m_strCalledId, flags.m_bCalledId},
        {&settings.m_strUserDataField, &m_pending.m_strUserData, flags.m_bUserData},
        {&settings.m_strDigitsField, m_pending.m_strDigits ? &*m_pending.m_strDigits : &kNoText,
         flags.m_bDigits},
        {&settings.m_strAgentIdField, &m_pending.m_strAgentId, flags.m_bAgentId},
        {&settings.m_strCallIdField, &m_pending.m_strCallId, flags.m_bCallId},
        {&settings.TimeStampField(state), &m_pending.m_strTimeStamp, flags.m_bTimestamp},
    }};
    // Stays empty while no value has been attempted, which tells a pass with nothing to post from
    // one whose write failed.
    std::optional<bool> lastInserted;
    for (const CPendingValue& value : values) {
        if (value.m_bEnabled && !value.m_pText->empty()) {
            const WriteOutcome written = WriteValue(*value.m_pFieldId, *value.m_pText);
            if (written == WriteOutcome::PopEnded) {
                // Leaves at once: the posting has been ended, and going on could write into a page
                // that is not the form or start the retry timer again.
                return PostOutcome::Ended;
            }
            lastInserted = written == WriteOutcome::Written;
        }
    }
    if (!lastInserted) {
        return PostOutcome::NothingToPost;
    }
    if (*lastInserted) {
        return PostOutcome::Posted;
    }
    ++m_nThinRetryCount;
    // Starting from a count of 0, failed passes 1 to 24 each start a 500 ms wait; the 25th makes
    // the count 25, which is not below kMaxRetries, and returns Failed without a timer.
    const bool retrying = m_nThinRetryCount < kMaxRetries;
    if (retrying) {
        m_ports.m_mainLoop.StartTimer(this, kPostTimerId, kPostTimerMs, [this] { OnPostTimer(); });
        SetStage(StageEventWaitToPost,
                 "CMainDlg::PostThinData m_ThinEventstage set to StageEventWaitToPost");
    }
    AppendLog("CMainDlg::PostThinData, resetting retry timer, retry count: " +
              std::to_string(m_nThinRetryCount));
    return retrying ? PostOutcome::Retrying : PostOutcome::Failed;
}

CWebPop::WriteOutcome CWebPop::WriteValue(const std::string& fieldId, const std::string& text) {
    if (m_bBrowser) {
        // Checked anew before every value, since the tab can navigate between two writes.
        const PageCheck page = CheckPage();
        if (page == PageCheck::NotOurForm) {
            return WriteOutcome::PopEnded;
        }
        if (page == PageCheck::Unreadable) {
            return EndIfLost() ? WriteOutcome::PopEnded : WriteOutcome::NotWritten;
        }
    }
    const bool written = JavascriptInsertText(fieldId, text);
    // Tested before the result is used: the insert and its read-back return a bare false and leave
    // the reason in m_bBrowser and m_bPageSilent. Without this a lost page would be retried.
    if (EndIfLost()) {
        return WriteOutcome::PopEnded;
    }
    return written ? WriteOutcome::Written : WriteOutcome::NotWritten;
}

// Asks the live page for its address instead of relying on the last reported load. NotOurForm
// means the pop has been dropped here already; Unreadable only records the failure, so the caller
// must follow it with EndIfLost.
CWebPop::PageCheck CWebPop::CheckPage() {
    const CBrowserResult<CScriptValue> address =
        m_ports.m_browser.m_page.Evaluate(kPageAddressScript);
    if (!address.Ok()) {
        AppendLog("CMainDlg::PostThinData, the page's address could not be read: " +
                  address.m_strError);
        NoteFailure(address.m_failure);
        return PageCheck::Unreadable;
    }
    const bool isText = address.m_value->m_type == CScriptValue::Type::String;
    if (isText && IsOurForm(address.m_value->m_strText)) {
        return PageCheck::OurForm;
    }
    EndPosting();
    m_ThinEventstage = StageEventNotStarted;
    LogMasked(
        "CMainDlg::PostThinData - the page is not our Remedy form any more, the pop is "
        "dropped: " +
        (isText ? UnescapeFirstForLog(address.m_value->m_strText) : std::string("?")));
    return PageCheck::NotOurForm;
}

void CWebPop::EndForGoneBrowser() {
    // EndIfLost comes here with m_bBrowser already false, for instance after NoteFailure released
    // the browser, so ReleaseBrowser has to bear a second call.
    ReleaseBrowser();
    EndPosting();
    AppendLog("CMainDlg::PostThinData, the browser is gone: the pop ends");
}

// A page that does not answer would fail every later attempt at once: the pop is dropped, and
// the next pop's navigation asks the page again.
void CWebPop::DropForSilentPage() {
    m_bPageSilent = false;
    EndPosting();
    m_ThinEventstage = StageEventNotStarted;
    AppendLog("CMainDlg::PostThinData, the page does not answer: the pop is dropped");
}

// Error and None change nothing, which leaves the attempt open to a retry. Silence is only marked,
// since the caller is still in the middle of a step; EndIfLost or OnTickTimer does the dropping.
void CWebPop::NoteFailure(BrowserFailure failure) {
    if (failure == BrowserFailure::Gone) {
        ReleaseBrowser();
    } else if (failure == BrowserFailure::PageSilent) {
        m_bPageSilent = true;
    }
}

bool CWebPop::EndIfLost() {
    if (!m_bBrowser) {
        EndForGoneBrowser();
        return true;
    }
    if (m_bPageSilent) {
        DropForSilentPage();
        return true;
    }
    return false;
}

bool CWebPop::JavascriptInsertText(const std::string& fieldId, const std::string& text) {
    // The id stands in the script as it is: anything but a number is refused.
    if (!IsFieldId(fieldId)) {
        AppendLog("CMainDlg::JavascriptInsertText. fieldid is not a number: " + fieldId);
        return false;
    }
    if (!m_bBrowser) {
        AppendLog("CMainDlg::JavascriptInsertText. null m_spBrowser in JavascriptInsertText");
        return false;
    }
    const CBrowserResult<CScriptValue> ran =
        m_ports.m_browser.m_page.Evaluate(InsertTextScript(fieldId, text));
    if (!ran.Ok()) {
        AppendLog("CMainDlg::JavascriptInsertText. " + ran.m_strError + " fieldid: " + fieldId +
                  " text: " + text);
        NoteFailure(ran.m_failure);
        return false;
    }
    // A script that ran without throwing does not prove that the field took the text, so the
    // result comes from reading the field back.
    const bool posted = CheckPosted(fieldId, text);
    if (posted && m_ports.m_line.IsFullLogging()) {
        AppendLog("successfully inserted text: " + text + " into fieldid: " + fieldId);
    }
    return posted;
}

bool CWebPop::CheckPosted(const std::string& fieldId, const std::string& text) {
    if (!m_bBrowser) {
        AppendLog("CMainDlg::CheckPosted. null m_spBrowser");
        return false;
    }
    const std::string elementId = "arid" + fieldId;
    const CBrowserResult<std::optional<std::string>> html =
        m_ports.m_browser.m_page.InnerHtmlById(elementId);
    if (!html.Ok()) {
        AppendLog("CMainDlg::CheckPosted(" + elementId + ") error: " + html.m_strError);
        NoteFailure(html.m_failure);
        return false;
    }
    // The call worked but found no such element; no failure is noted, so the pass can be retried.
    if (!html.m_value->has_value()) {
        AppendLog("CMainDlg::CheckPosted null Remedy thin client form field");
        return false;
    }
    const std::string& entered = **html.m_value;
    if (entered.empty()) {
        AppendLog("CMainDlg::CheckPosted null no text retrieved - must have failed");
        return false;
    }
    // The page holds the text as the script wrote it: read as UTF-8, or Latin-1 where it is not.
    if (entered == Utf8WithLatin1Fallback(text)) {
        AppendLog("entered text is same as text we posted");
        return true;
    }
    AppendLog("entered text is not same as text we posted");
    return false;
}

bool CWebPop::TickCheckbox(const std::string& groupName) {
    if (!m_bBrowser) {
        AppendLog("CMainDlg::TickCheckbox. m_spBrowser object null in TickCheckbox");
        return false;
    }
    // The name goes to the page as valid UTF-8, read as the texts written into fields are.
    const std::string name = "RCGroup" + Utf8WithLatin1Fallback(groupName.substr(0, 255));
    const CBrowserResult<std::size_t> count = m_ports.m_browser.m_page.CountElementsByName(name);
    if (!count.Ok()) {
        NoteFailure(count.m_failure);
        return true;  // no collection: nothing to tick
    }
    for (std::size_t index = 0; index < *count.m_value; ++index) {
        // Raised again before each press; a failure here stops the whole loop, while a failed
        // press only loses its own element.
        const CBrowserStatus raised = m_ports.m_browser.m_page.BringToFront();
        if (!raised.Ok()) {
            AppendLog("CMainDlg::TickCheckbox. Main Window handle not obtained in TickCheckBox");
            NoteFailure(raised.m_failure);
            return false;
        }
        // An element that cannot be reached is skipped.
        m_ports.m_browser.m_page.PressSpaceOn(name, index);
    }
    return true;
}

}  // namespace kova
