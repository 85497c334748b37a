// The eleven field slots of one pop: which configured field id receives which datum in a
// given pop state.
#pragma once

#include <string>

#include "pop/pop_settings.h"

namespace kova {

// A slot holds the configured field id when the id is set and the state's flag for the datum
// is on; an empty slot is not written.
struct CPopSlots {
    std::string m_strThisDN;
    std::string m_strSetFocus;
    std::string m_strCallId;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strTimestamp;
    std::string m_strUserData;
    std::string m_strAgentId;
    std::string m_strDigits;
    std::string m_strDirection;
    std::string m_strNWCallId;

    friend bool operator==(const CPopSlots&, const CPopSlots&) = default;
};

CPopSlots FillSlots(int popState, const CPopSettings& settings);

// "ALERTING" ... "INITIATED", empty for another state.
std::string PopStateName(int popState);
// "RoleUnknown", "RoleOrigination", "RoleDestination", "RoleConferenceMember", else empty.
std::string RoleText(int role);

}  // namespace kova
