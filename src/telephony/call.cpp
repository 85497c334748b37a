// The call record's construction and destruction lines, its call-information line and the
// time text.
#include "telephony/call.h"

#include <cstdio>

#include "foundation/diagnostic_log.h"
#include "platform/local_time.h"

namespace kova {

// Turns a call event into a record and a record into text. The constructor copies the event's
// fields and leaves the answer and end times at 0, for the call list to fill in later. Numbers
// pass through unsigned 32 bits first, so a timestamp with the top bit set widens to a positive
// time instead of a negative one. FormatCallInfo then writes the fields in a fixed order, using
// RoleName and FormatCallTime for the coded ones.
CCall::CCall(const CCtiEvent& event) {
    m_strDN = event.m_strDN;
    m_nConnId = static_cast<std::uint32_t>(event.m_nConnId);
    m_tStart = static_cast<std::uint32_t>(event.m_tTimestamp);
    m_nCallId = static_cast<std::uint32_t>(event.m_nCallId);
    m_nCallType = event.m_nCallType;
    m_strNWCallId = event.m_strNWCallId;
    m_strOtherDN = event.m_strOtherDN;
    m_nRole = event.m_nRole;
    m_strUserData = event.m_strUserData;
    m_strCallerId = event.m_strCallerId;
    m_strCalledId = event.m_strCalledId;
    m_strAgentId = event.m_strAgentId;
}

CCall::~CCall() {
    AppendLog("call dtor, callid: " + std::to_string(m_nCallId) +
              ", connid: " + std::to_string(m_nConnId));
}

void CCallData::FormatCallInfo(std::string& text) const {
    // The comma follows every value, the last one too, so an empty field still holds its place in
    // the line.
    const auto field = [&text](const std::string& value) { text.append(value).append(","); };
    field(m_strDN);
    field(m_strOtherDN);
    field(m_strCallerId);
    field(m_strCalledId);
    field(std::to_string(m_nCallId));
    field(std::to_string(m_nConnId));
    field(m_strNWCallId);
    field(RoleName(m_nRole));
    field(m_strAgentId);
    if (m_strUserData.find(';') != std::string::npos) {
        field("\"" + m_strUserData + "\"");
    } else {
        field(m_strUserData);
    }
    field(FormatCallTime(m_tStart));
    field(FormatCallTime(m_tAnswer));
    field(FormatCallTime(m_tEnd));
}

std::string FormatCallTime(CallTime t) {
    if (t == 0) {
        return {};
    }
    CLocalTime local;
    if (!ToLocalTime(static_cast<std::int64_t>(t), local)) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%d %02d:%02d:%02d", local.m_nDay, local.m_nMonth,
                  local.m_nYear, local.m_nHour, local.m_nMinute, local.m_nSecond);
    return text;
}

std::string RoleName(std::int32_t role) {
    switch (role) {
        case RoleUnknown:
            return "RoleUnknown";
        case Origination:
            return "RoleOrigination";
        case Destination:
            return "RoleDestination";
        case ConferenceMember:
            return "RoleConferenceMember";
        default:
            return {};
    }
}

}  // namespace kova
