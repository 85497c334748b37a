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
            c = ' ';
        }
    }
    return text;
}

}  // namespace

int CLoggedRemedyPop::PostToRemedy(int state, const std::string& dn, const std::string& callId,
                                   const std::string& callerId, const std::string& calledId,
                                   const std::string& timeStamp, const std::string& userData,
                                   const std::string& agentId, int role, const std::string& digits,
                                   const std::string& nwCallId) {
    AppendLog(OneLine("Pop to Remedy User: state " + PopStateName(state) + " dn " + dn +
                      " callid " + callId + " callerid " + callerId + " calledid " + calledId +
                      " time " + timeStamp + " userdata " + userData + " agentid " + agentId +
                      " role " + std::to_string(role) + " digits " + digits + " nwcallid " +
                      nwCallId));
    return 0;
}

int CLoggedRemedyPop::PostCallInfoThick(const std::string& line) {
    AppendLog(OneLine("Post call information to Remedy User: " + line));
    return 0;
}

void CLoggedWebPop::PostToRemedyThin(int state, const std::string& dn, const std::string& callId,
                                     const std::string& callerId, const std::string& calledId,
                                     const std::string& timeStamp, const std::string& userData,
                                     const std::string& agentId, const std::string& digits) {
    AppendLog(OneLine("Pop to the web client: state " + PopStateName(state) + " dn " + dn +
                      " callid " + callId + " callerid " + callerId + " calledid " + calledId +
                      " time " + timeStamp + " userdata " + userData + " agentid " + agentId +
                      " digits " + digits));
}

void CLoggedWebPop::ChangeUser() {
    LogNotInThisBuild("CMainDlg::OnChangeUser", "The web client's login");
}

void CLoggedPopWindow::Show() {
    m_bShown = true;
    AppendLog(OneLine(
        "Pop window: show caller " + m_strText + " state " + std::to_string(m_nState) + " callid " +
        m_strCallId + " callerid " + m_strCallerId + " calledid " + m_strCalledId + " time " +
        m_strTimeStamp + " userdata " + m_strUserData + " agentid " + m_strAgentId + " digits " +
        m_strDigits + " role " + std::to_string(m_nRole) + " nwcallid " + m_strNWCallId));
}

void CLoggedPopWindow::Hide() {
    if (m_bShown) {
        m_bShown = false;
        AppendLog("Pop window: hide");
    }
}

}  // namespace kova
