// The pop gates in their order (configuration, role, call type) and the choice of target.
#include "telephony/pop_decision.h"

namespace kova {
namespace {

// Which pop state an event type raises; nullopt when it is not a call event.
std::optional<int> PopStateOf(std::int32_t type) {
    switch (type) {
        case EventAlerting:
            return PopAlerting;
        case EventConnected:
            return PopConnected;
        case EventCleared:
            return PopCleared;
        case EventDiverted:
            return PopDiverted;
        case EventInitiated:
            return PopInitiated;
        default:
            return std::nullopt;
    }
}

// Cleared, diverted and initiated share state 2, so the pop window's state alone cannot tell them
// apart; the decision keeps the full PopState beside it.
int MinipopStateOf(int state) {
    switch (state) {
        case PopAlerting:
            return 0;
        case PopConnected:
            return 1;
        default:
            return 2;
    }
}

// Gate 1: is a pop of this state configured at all?
bool Configured(int state, const CPopGates& gates, std::string& fullLog) {
    // Only alerting and connected leave a log text when refused; the other states are refused with
    // fullLog untouched, and HandleCallEvent then writes nothing.
    switch (state) {
        case PopAlerting:
            // The alert minipop is enough by itself to pass. ChooseTarget sends every alerting
            // event to the pop window while that flag is set, so this does not open the way to a
            // full pop.
            if (gates.m_bPopOnAlerting || gates.m_bAlertMinipop) {
                return true;
            }
            fullLog = "EventAlerting but pop on alerting not configured";
            return false;
        case PopConnected:
            if (gates.m_bPopOnAnswer) {
                return true;
            }
            fullLog = "EventConnected but pop on answer not configured";
            return false;
        case PopCleared:
            return gates.m_bPopOnDrop;
        case PopInitiated:
            // Initiated needs both flags, which is why the role gate in DecidePop can leave this
            // state out.
            return gates.m_bPopOutbound && gates.m_bPopOnInitiate;
        case PopDiverted:
            return gates.m_bPopOnDivert;
        default:
            return false;
    }
}

// Cleared counts as inbound whichever side placed the call; the role gate in DecidePop sorts out
// the outbound legs.
bool IsInboundState(int state) {
    return state == PopAlerting || state == PopConnected || state == PopCleared;
}

PopTarget ChooseTarget(int state, const CPopGates& gates, int clientType, int popType,
                       std::size_t callCount) {
    // More than one call overrides the client and pop types for every state, initiated and
    // diverted included. HandleCallEvent removes an ended call only after this decision, so the
    // end of one of two calls can still count 2 and go to the pop window.
    if (callCount > 1 || (IsInboundState(state) && popType == Minipop) ||
        (state == PopAlerting && gates.m_bAlertMinipop)) {
        return PopTarget::PopWindow;
    }
    if (IsInboundState(state)) {
        return clientType == ClientThin ? PopTarget::WebClient : PopTarget::RemedyUser;
    }
    // Initiated and diverted calls have no web pop.
    return clientType == ClientThick ? PopTarget::RemedyUser : PopTarget::None;
}

}  // namespace

// Nullopt means the event is no call event; a decision whose target is None means it is one but a
// gate stopped it. The target starts as None, so each early return below refuses the pop, and only
// passing every gate reaches ChooseTarget.
std::optional<CPopDecision> DecidePop(const CCtiEvent& event, const CPopGates& gates,
                                      int clientType, int popType, std::size_t callCount) {
    const std::optional<int> state = PopStateOf(event.m_nType);
    if (!state) {
        return std::nullopt;
    }
    CPopDecision decision;
    decision.m_nState = *state;
    decision.m_nMinipopState = MinipopStateOf(*state);

    // Configured writes its refusal text straight into the decision, so the early return carries
    // it to the caller.
    if (!Configured(*state, gates, decision.m_strFullLogLine)) {
        return decision;
    }
    // Outbound legs pop only when asked for.
    if (IsInboundState(*state) && event.m_nRole != Destination && !gates.m_bPopOutbound) {
        return decision;
    }
    // Cleared skips this gate: an internal call's end can pop with m_bPopInternal off, provided
    // the drop and role gates let it through. Initiated and diverted are held back here without a
    // log text.
    if (*state != PopCleared && event.m_nCallType == CallTypeInternal && !gates.m_bPopInternal) {
        if (*state == PopAlerting) {
            decision.m_strFullLogLine =
                "EventAlerting, internal call but screenpop on internal calls not configured";
        } else if (*state == PopConnected) {
            decision.m_strFullLogLine =
                "EventConnected, internal call but screenpop on internal calls not configured";
        }
        return decision;
    }
    // For example, a configured alerting event with one call, FullPop, ClientThin and no alert
    // minipop goes to WebClient; with callCount 2 the same event goes to PopWindow.
    decision.m_target = ChooseTarget(*state, gates, clientType, popType, callCount);
    return decision;
}

}  // namespace kova
