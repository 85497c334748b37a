// DecidePop: whether a call event is popped, where, and in which pop and minipop state, from
// the pop gates, the local client and pop types and the number of calls in progress.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "link/cti_message.h"
#include "telephony/pop_gates.h"

namespace kova {

enum class PopTarget { None, RemedyUser, WebClient, PopWindow };

struct CPopDecision {
    PopTarget m_target = PopTarget::None;
    int m_nState = PopAlerting;  // PopState handed to the pop
    int m_nMinipopState = 0;     // m_nState of the small pop window: 0, 1 or 2
    // The full-logging line of the gate that stopped the pop; empty when none is due.
    std::string m_strFullLogLine;

    friend bool operator==(const CPopDecision&, const CPopDecision&) = default;
};

// For EventAlerting, EventConnected, EventInitiated, EventCleared and EventDiverted; nullopt
// for every other type. callCount counts the records after the event updated the call list.
std::optional<CPopDecision> DecidePop(const CCtiEvent& event, const CPopGates& gates,
                                      int clientType, int popType, std::size_t callCount);

}  // namespace kova
