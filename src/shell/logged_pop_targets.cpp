// The interim pop targets' log lines: one line per request, texts from the server kept on it.
#include "shell/logged_pop_targets.h"

#include "foundation/diagnostic_log.h"
#include "pop/pop_slots.h"
#include "shell/logged_windows.h"
#include "telephony/pop_gates.h"

namespace kova {
namespace {

// Server texts may carry line breaks; each request stays one line of the log.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            // Breaks are replaced one for one, so the length stays the same and a CR LF pair
            // becomes two blanks.
            c = ' ';
        }
    }
    return text;
}

}  // namespace

int CLoggedRemedyPop::PostToRemedy(const CPopCall& call) {
    // OneLine is applied to the finished line rather than to chosen fields, so a break in any of
    // them is caught. Digits or a network call id that are absent are logged just like empty ones.
    AppendLog(OneLine(
        "Pop to Remedy User: state " + PopStateName(call.m_nState) + " dn " + call.m_strDN +
        " callid " + call.m_strCallId + " callerid " + call.m_strCallerId + " calledid " +
        call.m_strCalledId + " time " + call.m_strTimeStamp + " userdata " + call.m_strUserData +
        " agentid " + call.m_strAgentId + " role " + std::to_string(call.m_nRole) + " digits " +
        call.m_strDigits.value_or("") + " nwcallid " + call.m_strNWCallId.value_or("")));
    // The result is 0 for every call, as nothing beyond the log line is attempted.
    return 0;
}

int CLoggedRemedyPop::PostCallInfoThick(const std::string& line) {
    AppendLog(OneLine("Post call information to Remedy User: " + line));
    return 0;
}

void CLoggedWebPop::PostToRemedyThin(const CPopCall& call) {
    // Unlike the line for Remedy User, this one carries neither the role nor the nwcallid.
    AppendLog(OneLine("Pop to the web client: state " + PopStateName(call.m_nState) + " dn " +
                      call.m_strDN + " callid " + call.m_strCallId + " callerid " +
                      call.m_strCallerId + " calledid " + call.m_strCalledId + " time " +
                      call.m_strTimeStamp + " userdata " + call.m_strUserData + " agentid " +
                      call.m_strAgentId + " digits " + call.m_strDigits.value_or("")));
}

void CLoggedPopWindow::SetCall(const CPopCall& call) {
    // The new call is combined with the one already held, not simply assigned. Nothing is logged
    // until Show, which reads the combined result.
    m_call = WrittenOver(m_call, call);
}

void CLoggedWebPop::ChangeUser() {
    LogNotInThisBuild("CMainDlg::OnChangeUser", "The web client's login");
}

void CLoggedPopWindow::Show() {
    // The flag does not suppress a repeated Show, which logs again with the fields as they then
    // stand; it only tells Hide whether there is something to hide.
    m_bShown = true;
    AppendLog(OneLine("Pop window: show caller " + m_strText + " state " +
                      std::to_string(m_call.m_nState) + " callid " + m_call.m_strCallId +
                      " callerid " + m_call.m_strCallerId + " calledid " + m_call.m_strCalledId +
                      " time " + m_call.m_strTimeStamp + " userdata " + m_call.m_strUserData +
                      " agentid " + m_call.m_strAgentId + " digits " +
                      m_call.m_strDigits.value_or("") + " role " + std::to_string(m_call.m_nRole) +
                      " nwcallid " + m_call.m_strNWCallId.value_or("")));
}

void CLoggedPopWindow::Hide() {
    // Hiding a window that is not shown leaves no trace: Show, Hide, Hide writes two lines, not
    // three.
    if (m_bShown) {
        m_bShown = false;
        AppendLog("Pop window: hide");
    }
}

}  // namespace kova
