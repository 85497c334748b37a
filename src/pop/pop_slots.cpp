// Filling the slots of a pop from the configuration and the state's flags.
#include "pop/pop_slots.h"

namespace kova {
namespace {

// Works out which form fields a pop in a given state writes. FillSlots fetches the state's flags
// and passes each configured field id through Slot, which keeps the id when its flag is set and
// gives an empty string otherwise. An empty slot thus means a cleared flag or a field id that was
// never configured.
std::string Slot(const std::string& fieldId, bool flag) {
    return flag ? fieldId : std::string();
}

}  // namespace

// For a state outside 0 to 4 the flags are all clear, so each slot filled here ends up empty.
CPopSlots FillSlots(int popState, const CPopSettings& settings) {
    const CStateFlags& flags = settings.StateFlags(popState);
    CPopSlots slots;
    slots.m_strThisDN = Slot(settings.m_strThisDNField, flags.m_bThisDN);
    slots.m_strSetFocus = Slot(settings.m_strSetFocusField, flags.m_bSetFocus);
    slots.m_strCallId = Slot(settings.m_strCallIdField, flags.m_bCallId);
    slots.m_strCallerId = Slot(settings.m_strCallerIdField, flags.m_bCallerId);
    slots.m_strCalledId = Slot(settings.m_strCalledIdField, flags.m_bCalledId);
    slots.m_strTimestamp = Slot(settings.TimeStampField(popState), flags.m_bTimestamp);
    slots.m_strUserData = Slot(settings.m_strUserDataField, flags.m_bUserData);
    slots.m_strAgentId = Slot(settings.m_strAgentIdField, flags.m_bAgentId);
    // The flags of these three exist only in some states; elsewhere they stay off.
    slots.m_strDigits = Slot(settings.m_strDigitsField, flags.m_bDigits);
    slots.m_strDirection = Slot(settings.m_strDirectionField, flags.m_bDirection);
    slots.m_strNWCallId = Slot(settings.m_strNWCallIdField, flags.m_bNWCallId);
    return slots;
}

std::string PopStateName(int popState) {
    static const char* const kNames[] = {"ALERTING", "CONNECTED", "CLEARED", "DIVERTED",
                                         "INITIATED"};
    // The bound has to match the length of kNames; outside it the name is empty.
    return popState >= 0 && popState < 5 ? kNames[popState] : "";
}

std::string RoleText(int role) {
    static const char* const kRoles[] = {"RoleUnknown", "RoleOrigination", "RoleDestination",
                                         "RoleConferenceMember"};
    return role >= 0 && role < 4 ? kRoles[role] : "";
}

}  // namespace kova
