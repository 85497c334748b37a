// CCall, the record of one call of the registered extension, with the call-information line
// and the time text that pops and the call list share.
#pragma once

#include <cstdint>
#include <string>

#include "link/cti_message.h"

namespace kova {

// Times are seconds since 1970. The wire carries them as unsigned 32-bit numbers; they are held
// in 64 bits so that values with the top bit set are simply dates after 2038. 0 means none.
using CallTime = std::int64_t;

// The fields of a call record, as a plain value: what FindCall hands out, so that nobody keeps
// a pointer into the list across a call that may delete the record.
struct CCallData {
    std::string m_strDN;
    std::string m_strOtherDN;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::uint32_t m_nCallId = 0;
    std::uint32_t m_nConnId = 0;
    std::string m_strNWCallId;
    CallTime m_tStart = 0;
    CallTime m_tAnswer = 0;
    CallTime m_tEnd = 0;
    std::string m_strUserData;
    std::string m_strAgentId;
    std::int32_t m_nCallType = 0;
    std::int32_t m_nRole = 0;

    // Appends "DN,OtherDN,CallerId,CalledId,CallId,ConnId,NWCallId,Role,AgentId,UserData,
    // Start,Answer,End," to text; user data with a semicolon is put in double quotes.
    void FormatCallInfo(std::string& text) const;
};

// A record owned by the call list. Created from the event that first names its connection id;
// its destruction is logged, so records are never copied.
class CCall : public CCallData {
  public:
    explicit CCall(const CCtiEvent& event);
    virtual ~CCall();
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;
};

// The time as DD/MM/YYYY HH:MM:SS in local time; empty for 0 and for a time that cannot be
// turned into local time.
std::string FormatCallTime(CallTime t);

// The role's name in the call-information line; empty for a code outside 0-3.
std::string RoleName(std::int32_t role);

}  // namespace kova
