// CPopCall: the values one pop carries of a call, as the event handling hands them to the
// Remedy pop, the web pop and the small pop window, and as the pop window's click hands them on.
#pragma once

#include <optional>
#include <string>

#include "link/cti_message.h"
#include "telephony/pop_gates.h"

namespace kova {

struct CPopCall {
    int m_nState = PopAlerting;  // a PopState; for the small pop window its minipop state
    std::string m_strDN;         // the event's DN; a pop window's click pops the registered one
    std::string m_strCallId;     // the call id as signed decimal text
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strTimeStamp;  // DD/MM/YYYY HH:MM:SS
    std::string m_strUserData;
    std::string m_strAgentId;
    int m_nRole = 0;  // the role code of the event's own device
    // Absent where the state does not write them: the small pop window then keeps what an
    // earlier event of the call left; a pop takes them as empty.
    std::optional<std::string> m_strDigits;
    std::optional<std::string> m_strNWCallId;

    friend bool operator==(const CPopCall&, const CPopCall&) = default;
};

// Everything a call event carries, for the Remedy pop and the web pop in the given PopState.
CPopCall PopCallOf(const CCtiEvent& event, int popState);

// What a call event writes into the small pop window in its minipop state: the digits in
// alerting (0) and connected (1) only, the network call id in alerting only.
CPopCall PopWindowCallOf(const CCtiEvent& event, int minipopState);

// What a pop window holds once written is written over held: written's values, and held's
// where written leaves one absent.
CPopCall WrittenOver(const CPopCall& held, const CPopCall& written);

}  // namespace kova
