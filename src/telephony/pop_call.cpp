// The call record of a pop, built from a call event.
#include "telephony/pop_call.h"

#include "telephony/call.h"

namespace kova {
namespace {

// The wire's time stamps are unsigned seconds; a negative int32 is a date after 2038.
std::string TimeText(std::int32_t timestamp) {
    // The cast to uint32 comes first so that the sign is not carried into the wider value:
    // -2147483648 becomes 2147483648, one second after the largest int32.
    return FormatCallTime(static_cast<CallTime>(static_cast<std::uint32_t>(timestamp)));
}

}  // namespace

CPopCall PopCallOf(const CCtiEvent& event, int popState) {
    CPopCall call;
    call.m_nState = popState;
    call.m_strDN = event.m_strDN;
    call.m_strCallId = std::to_string(event.m_nCallId);
    call.m_strCallerId = event.m_strCallerId;
    call.m_strCalledId = event.m_strCalledId;
    call.m_strTimeStamp = TimeText(event.m_tTimestamp);
    call.m_strUserData = event.m_strUserData;
    call.m_strAgentId = event.m_strAgentId;
    call.m_nRole = event.m_nRole;
    call.m_strDigits = event.m_strDigits;
    call.m_strNWCallId = event.m_strNWCallId;
    return call;
}

CPopCall PopWindowCallOf(const CCtiEvent& event, int minipopState) {
    CPopCall call = PopCallOf(event, minipopState);
    // Minipop states 0 and 1 equal PopAlerting and PopConnected, so these constants fit; state 2
    // stands for cleared, diverted and initiated alike, and loses both optional values.
    if (minipopState != PopAlerting && minipopState != PopConnected) {
        call.m_strDigits.reset();
    }
    if (minipopState != PopAlerting) {
        call.m_strNWCallId.reset();
    }
    return call;
}

// Only the digits and the network call id can survive from held; the state and all other values
// come from written, even when empty.
CPopCall WrittenOver(const CPopCall& held, const CPopCall& written) {
    CPopCall call = written;
    // An empty text that is present counts as written and replaces the held one; only an absent
    // one is filled in.
    if (!call.m_strDigits) {
        call.m_strDigits = held.m_strDigits;
    }
    if (!call.m_strNWCallId) {
        call.m_strNWCallId = held.m_strNWCallId;
    }
    return call;
}

}  // namespace kova
