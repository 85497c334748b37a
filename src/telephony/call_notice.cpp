// Call events as notices for another program: the texts as they came, the numbers in decimal
// and the time as the pops write it.
#include "telephony/call_notice.h"

#include "telephony/call.h"
#include "telephony/pop_call.h"

namespace kova {

CCallNotice CallNoticeOf(const CCtiEvent& event) {
    const CPopCall pop = PopCallOf(event, PopAlerting);
    CCallNotice notice;
    notice.m_strThisDN = event.m_strDN;
    notice.m_strOtherDN = event.m_strOtherDN;
    notice.m_strCallerId = event.m_strCallerId;
    notice.m_strCalledId = event.m_strCalledId;
    notice.m_strUserData = event.m_strUserData;
    notice.m_strAgentId = event.m_strAgentId;
    notice.m_strDigits = event.m_strDigits;
    notice.m_strNWCallId = event.m_strNWCallId;
    notice.m_strCallId = pop.m_strCallId;
    notice.m_strConnId = std::to_string(event.m_nConnId);
    notice.m_strRole = RoleName(event.m_nRole);
    notice.m_strTimeStamp = pop.m_strTimeStamp;
    return notice;
}

void TellCallListener(ICallEventListener& listener, const CCtiEvent& event) {
    switch (event.m_nType) {
        case EventAlerting:
            listener.OnCallRinging(CallNoticeOf(event));
            break;
        case EventConnected:
            listener.OnCallAnswered(CallNoticeOf(event));
            break;
        case EventCleared:
        case EventDiverted:
            listener.OnCallEnded(CallNoticeOf(event));
            break;
        default:
            break;
    }
}

}  // namespace kova
