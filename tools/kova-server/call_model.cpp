// CCallModel: calls, connections and the events every change of them produces.
#include "call_model.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace kova {
namespace {

// Holds the live calls in one vector, each with its parties, and turns call operations into
// events. An operation finds its party with Find, changes states or parties, and appends events to
// the caller's list through Emit; sending them is left to the caller. Refusals come before
// anything is changed and return an empty result. Call and connection ids come from two rising
// counters. Adding or removing a call can invalidate references and indices into the vector, so
// methods copy what they still need beforehand. kAnyState is an order of preference: a connected
// party is found before an alerting, initiated or held one.
const std::vector<PartyState> kAnyState = {PartyState::Connected, PartyState::Alerting,
                                           PartyState::Initiated, PartyState::Held};

}  // namespace

const char* PartyStateName(PartyState state) {
    switch (state) {
        case PartyState::Initiated:
            return "Initiated";
        case PartyState::Alerting:
            return "Alerting";
        case PartyState::Connected:
            return "Connected";
        case PartyState::Held:
            return "Held";
    }
    // Reached for a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new state is not handled.
    return "?";
}

// isDevice and agentOf must be callable, since calling an empty std::function throws. An empty
// clock is replaced by the system time in seconds.
CCallModel::CCallModel(DeviceTest isDevice, AgentLookup agentOf, Clock clock)
    : m_isDevice(std::move(isDevice)), m_agentOf(std::move(agentOf)), m_clock(std::move(clock)) {
    if (!m_clock) {
        m_clock = [] { return static_cast<std::int32_t>(std::time(nullptr)); };
    }
}

// A connection id, if given, decides alone: the states are ignored, so callers that need a certain
// state must test it again afterwards. A device given with the id must own that connection, or the
// search fails. Without an id the device's own parties are searched, state by state in the order
// of preference and by age of call within a state. Outside parties can be reached by id but not by
// device.
bool CCallModel::Find(const std::string& device, std::int32_t connId, const StatePreference& states,
                      CPlace& place) const {
    for (std::size_t c = 0; c < m_calls.size(); ++c) {
        for (std::size_t p = 0; p < m_calls[c].m_parties.size(); ++p) {
            const CParty& party = m_calls[c].m_parties[p];
            if (connId != 0 && party.m_nConnId == connId) {
                place = {c, p};
                return device.empty() || party.m_strDN == device;
            }
        }
    }
    if (connId != 0 || device.empty()) {
        return false;
    }
    // The states form the outer loop, so a connected party in the newest call is preferred to a
    // held one in the oldest when Connected is listed first.
    for (const PartyState state : states) {
        for (std::size_t c = 0; c < m_calls.size(); ++c) {
            for (std::size_t p = 0; p < m_calls[c].m_parties.size(); ++p) {
                const CParty& party = m_calls[c].m_parties[p];
                if (party.m_strDN == device && party.m_state == state && !party.m_bExternal) {
                    place = {c, p};
                    return true;
                }
            }
        }
    }
    return false;
}

// Takes a block from both counters and returns the first id of each. With 5 and 9 next and a count
// of 3 it returns (5, 9), the block covers 5 to 7 and 9 to 11, and the model goes on at 8 and 12.
std::pair<std::int32_t, std::int32_t> CCallModel::ReserveIds(std::int32_t count) {
    const std::pair<std::int32_t, std::int32_t> first(m_nNextCallId, m_nNextConnId);
    m_nNextCallId += count;
    m_nNextConnId += count;
    return first;
}

// Uses up a connection id at once, also for an outside party. It does not touch m_calls, so
// references to calls stay valid across it.
CParty CCallModel::NewParty(const std::string& dn, int role, int callType, PartyState state) {
    CParty party;
    party.m_nConnId = m_nNextConnId++;
    party.m_strDN = dn;
    party.m_nRole = role;
    party.m_nCallType = callType;
    party.m_state = state;
    party.m_bExternal = !m_isDevice(dn);
    return party;
}

// The returned reference points into m_calls and holds until the next call is added or removed.
// The call starts without parties; the caller must add them before emitting, or the events cannot
// name the other side.
CServerCall& CCallModel::NewCall(const std::string& callerId, const std::string& calledId,
                                 const std::string& userData) {
    CServerCall call;
    call.m_nCallId = m_nNextCallId++;
    call.m_strCallerId = callerId;
    call.m_strCalledId = calledId;
    call.m_strUserData = userData;
    char nwCallId[24];
    // The id is padded with zeros to ten digits, so call 42 becomes NW0000000042. The buffer has
    // room for the longest 32-bit value with its sign.
    std::snprintf(nwCallId, sizeof nwCallId, "NW%010d", static_cast<int>(call.m_nCallId));
    call.m_strNWCallId = nwCallId;
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

// Outside parties get no events, so callers can emit for a party without testing it first. The
// event is a snapshot of the call and the party at this moment, which makes the order of changing
// and emitting matter. A prevConnId of 0 stands for no earlier connection.
void CCallModel::Emit(const CServerCall& call, const CParty& party, int type, int cause,
                      std::int32_t prevConnId, CEventList& events) const {
    if (party.m_bExternal) {
        return;
    }
    CCtiEvent event;
    event.m_nType = type;
    event.m_tTimestamp = m_clock();
    event.m_nCallType = party.m_nCallType;
    event.m_nRole = party.m_nRole;
    event.m_nCallId = call.m_nCallId;
    event.m_nConnId = party.m_nConnId;
    event.m_nPrevConnId = prevConnId;
    event.m_nCause = cause;
    event.m_strDN = party.m_strDN;
    // The other side is the first party with a different connection. In a call of A, B and C, A's
    // event names B, while those of B and C both name A.
    for (const CParty& other : call.m_parties) {
        if (other.m_nConnId != party.m_nConnId) {
            event.m_strOtherDN = other.m_strDN;
            break;
        }
    }
    event.m_strCallerId = call.m_strCallerId;
    event.m_strCalledId = call.m_strCalledId;
    event.m_strDigits = call.m_strDigits;
    event.m_strAgentId = m_agentOf(party.m_strDN);
    event.m_strUserData = call.m_strUserData;
    event.m_strNWCallId = call.m_strNWCallId;
    events.push_back({party.m_strDN, std::move(event)});
}

void CCallModel::EmitAll(const CServerCall& call, int type, int cause, CEventList& events) const {
    for (const CParty& party : call.m_parties) {
        Emit(call, party, type, cause, 0, events);
    }
}

// Later calls move down by one, so an index above the removed one must be lowered before it is
// used again.
void CCallModel::RemoveCall(std::size_t index) {
    m_calls.erase(m_calls.begin() + static_cast<std::ptrdiff_t>(index));
}

// Gives the parties new connection ids and tells each its old one, so that a client can follow its
// connection. The party whose id is except keeps it and gets no event; Merge passes 0 to leave
// nobody out.
void CCallModel::Renumber(CServerCall& call, int cause, std::int32_t except, CEventList& events) {
    for (CParty& party : call.m_parties) {
        if (party.m_nConnId == except) {
            continue;
        }
        const std::int32_t previous = party.m_nConnId;
        party.m_nConnId = m_nNextConnId++;
        Emit(call, party, EventPartyChanged, cause, previous, events);
    }
}

CCallResult CCallModel::MakeCall(const std::string& device, const std::string& destination,
                                 const std::string& userData, CEventList& events) {
    if (device.empty() || destination.empty()) {
        return {};
    }
    // The destination decides the type: a known device makes the call internal, another number
    // outbound. Both parties get the same type.
    const int callType = m_isDevice(destination) ? CallTypeInternal : CallTypeOutbound;
    CServerCall& call = NewCall(device, destination, userData);
    call.m_parties.push_back(NewParty(device, Origination, callType, PartyState::Initiated));
    call.m_parties.push_back(NewParty(destination, Destination, callType, PartyState::Alerting));
    // Both parties are in the call before the first event, so each event can name the other. An
    // outside destination gets no event and its connection stays Alerting until it is answered by
    // its id.
    Emit(call, call.m_parties[0], EventInitiated, UnknownReason, 0, events);
    Emit(call, call.m_parties[1], EventAlerting, UnknownReason, 0, events);
    return {true, call.m_nCallId, call.m_parties[0].m_nConnId, call.m_parties[1].m_nConnId};
}

// An incoming call. The caller counts as connected from the start, so answering changes just the
// device's state. The result gives the device's connection first and the caller's second, the
// reverse of their order in the call.
CCallResult CCallModel::Ring(const std::string& device, const std::string& callerId,
                             const std::string& userData, CEventList& events) {
    if (device.empty()) {
        return {};
    }
    CServerCall& call = NewCall(callerId, device, userData);
    CParty caller = NewParty(callerId, Origination, CallTypeInbound, PartyState::Connected);
    caller.m_bExternal = true;  // from outside, whatever the number looks like
    call.m_parties.push_back(caller);
    call.m_parties.push_back(NewParty(device, Destination, CallTypeInbound, PartyState::Alerting));
    Emit(call, call.m_parties[1], EventAlerting, UnknownReason, 0, events);
    return {true, call.m_nCallId, call.m_parties[1].m_nConnId, call.m_parties[0].m_nConnId};
}

CCallResult CCallModel::Answer(const std::string& device, std::int32_t connId, CEventList& events) {
    CPlace place;
    if (!Find(device, connId, {PartyState::Alerting}, place)) {
        return {};
    }
    CServerCall& call = m_calls[place.call];
    CParty& party = call.m_parties[place.party];
    // Find does not look at the state when it is given an id, so this stops a party that is
    // already connected or held from being answered.
    if (party.m_state != PartyState::Alerting) {
        return {};
    }
    // The side that placed the call becomes connected together with the one that answers. Other
    // parties keep their state, so a held one stays held.
    for (CParty& each : call.m_parties) {
        if (each.m_state == PartyState::Initiated || each.m_nConnId == party.m_nConnId) {
            each.m_state = PartyState::Connected;
        }
    }
    EmitAll(call, EventConnected, UnknownReason, events);
    return {true, call.m_nCallId, party.m_nConnId, 0};
}

CCallResult CCallModel::Clear(const std::string& device, std::int32_t connId, CEventList& events) {
    CPlace place;
    if (!Find(device, connId, kAnyState, place)) {
        return {};
    }
    CServerCall& call = m_calls[place.call];
    // Filled in before the party or the call is erased, since its ids are gone afterwards.
    const CCallResult result{true, call.m_nCallId, call.m_parties[place.party].m_nConnId, 0};
    if (call.m_parties.size() > 2) {
        // A conference goes on without the party that left.
        Emit(call, call.m_parties[place.party], EventCleared, UnknownReason, 0, events);
        call.m_parties.erase(call.m_parties.begin() + static_cast<std::ptrdiff_t>(place.party));
        return result;
    }
    // With two parties the call cannot go on when one leaves, so both are told before it is
    // removed.
    EmitAll(call, EventCleared, UnknownReason, events);
    RemoveCall(place.call);
    return result;
}

// Just this party's state becomes Held; the other side keeps its own but is told as well, since
// EmitAll goes to the whole call.
CCallResult CCallModel::Hold(const std::string& device, std::int32_t connId, CEventList& events) {
    CPlace place;
    if (!Find(device, connId, {PartyState::Connected}, place)) {
        return {};
    }
    CServerCall& call = m_calls[place.call];
    CParty& party = call.m_parties[place.party];
    if (party.m_state != PartyState::Connected) {
        return {};
    }
    party.m_state = PartyState::Held;
    EmitAll(call, EventHeld, UnknownReason, events);
    return {true, call.m_nCallId, party.m_nConnId, 0};
}

CCallResult CCallModel::Retrieve(const std::string& device, std::int32_t connId,
                                 CEventList& events) {
    CPlace place;
    if (!Find(device, connId, {PartyState::Held}, place)) {
        return {};
    }
    CServerCall& call = m_calls[place.call];
    CParty& party = call.m_parties[place.party];
    if (party.m_state != PartyState::Held) {
        return {};
    }
    party.m_state = PartyState::Connected;
    EmitAll(call, EventRetrieved, UnknownReason, events);
    return {true, call.m_nCallId, party.m_nConnId, 0};
}

CCallResult CCallModel::Redirect(const std::string& device, const std::string& destination,
                                 std::int32_t connId, CEventList& events) {
    CPlace place;
    if (destination.empty() ||
        !Find(device, connId, {PartyState::Alerting, PartyState::Connected}, place)) {
        return {};
    }
    CServerCall& call = m_calls[place.call];
    CParty& party = call.m_parties[place.party];
    if (party.m_state != PartyState::Alerting && party.m_state != PartyState::Connected) {
        return {};
    }
    // Emitted while the slot still holds the party that leaves, because the new one overwrites it
    // below.
    Emit(call, party, EventDiverted, Redirected, 0, events);
    const CParty left = party;
    // The new party takes over the slot, role and call type, with a new connection id. The other
    // side keeps its connection and gets no event.
    party = NewParty(destination, left.m_nRole, left.m_nCallType, PartyState::Alerting);
    Emit(call, party, EventAlerting, Redirected, 0, events);
    return {true, call.m_nCallId, left.m_nConnId, party.m_nConnId};
}

CCallResult CCallModel::SingleStepTransfer(const std::string& device,
                                           const std::string& destination, std::int32_t connId,
                                           const std::string& userData, CEventList& events) {
    CPlace place;
    if (destination.empty() ||
        !Find(device, connId, {PartyState::Connected, PartyState::Held}, place)) {
        return {};
    }
    CServerCall& call = m_calls[place.call];
    // A copy, because the party is erased from the call before its role in the events and the
    // result is done.
    const CParty left = call.m_parties[place.party];
    if (left.m_state != PartyState::Connected && left.m_state != PartyState::Held) {
        return {};
    }
    // New data is stored before the first event, so the Cleared event carries it too. An empty
    // text keeps what the call has.
    if (!userData.empty()) {
        call.m_strUserData = userData;
    }
    Emit(call, left, EventCleared, Transferred, 0, events);
    call.m_parties.erase(call.m_parties.begin() + static_cast<std::ptrdiff_t>(place.party));
    const CParty target =
        NewParty(destination, Destination, left.m_nCallType, PartyState::Alerting);
    call.m_parties.push_back(target);
    // Say A has connection 1 and B, with 2, transfers to C, and 3 is the next id. C gets 3, then A
    // changes from 1 to 4 and is told so. C is left out because its id is already new, and its
    // Alerting event comes last.
    Renumber(call, Transferred, target.m_nConnId, events);
    Emit(call, target, EventAlerting, Transferred, 0, events);
    return {true, call.m_nCallId, left.m_nConnId, target.m_nConnId};
}

CCallResult CCallModel::InitiateConsult(const std::string& device, const std::string& destination,
                                        std::int32_t connId, const std::string& userData,
                                        CEventList& events) {
    CPlace place;
    if (destination.empty() || !Find(device, connId, {PartyState::Connected}, place)) {
        return {};
    }
    CParty& party = m_calls[place.call].m_parties[place.party];
    if (party.m_state != PartyState::Connected) {
        return {};
    }
    party.m_state = PartyState::Held;
    EmitAll(m_calls[place.call], EventHeld, UnknownReason, events);
    // Copied before NewCall, which can move the calls in memory and leave party dangling. Without
    // data of its own the consultation call inherits that of the held one.
    const std::string dn = party.m_strDN;
    const std::string data = userData.empty() ? m_calls[place.call].m_strUserData : userData;
    CServerCall& consult = NewCall(dn, destination, data);  // may move the held call
    consult.m_parties.push_back(NewParty(dn, Origination, CallTypeConsult, PartyState::Initiated));
    consult.m_parties.push_back(
        NewParty(destination, Destination, CallTypeConsult, PartyState::Alerting));
    Emit(consult, consult.m_parties[0], EventInitiated, UnknownReason, 0, events);
    Emit(consult, consult.m_parties[1], EventAlerting, UnknownReason, 0, events);
    return {true, consult.m_nCallId, consult.m_parties[0].m_nConnId,
            consult.m_parties[1].m_nConnId};
}

// Joins two calls of the same device. Its party leaves the consultation call, and that call's
// remaining parties move into the held one, which keeps its call id. For a transfer the device
// leaves the held call too; for a conference it is connected there again. Moved parties keep their
// state, so a destination that has not answered goes on ringing.
CCallResult CCallModel::Merge(const std::string& device, std::int32_t heldConnId,
                              std::int32_t consultConnId, bool conference, CEventList& events) {
    CPlace held;
    if (!Find(device, heldConnId, {PartyState::Held}, held)) {
        return {};
    }
    const std::string dn = m_calls[held.call].m_parties[held.party].m_strDN;
    CPlace consult;
    bool found = false;
    if (consultConnId != 0) {
        found = Find(dn, consultConnId, kAnyState, consult);
    } else {
        // Without an id the consultation is the first other call in which this number has a party
        // that is not held.
        for (std::size_t c = 0; c < m_calls.size() && !found; ++c) {
            for (std::size_t p = 0; p < m_calls[c].m_parties.size() && !found; ++p) {
                const CParty& party = m_calls[c].m_parties[p];
                if (c != held.call && party.m_strDN == dn && party.m_state != PartyState::Held) {
                    consult = {c, p};
                    found = true;
                }
            }
        }
    }
    if (!found || consult.call == held.call) {
        return {};
    }
    CServerCall& main = m_calls[held.call];
    CServerCall& second = m_calls[consult.call];
    const int cause = conference ? Conferenced : Transferred;
    const int callType = main.m_parties[held.party].m_nCallType;

    // Each Cleared event is emitted before its party is erased, while the call still shows who was
    // on the other side.
    Emit(second, second.m_parties[consult.party], EventCleared, cause, 0, events);
    second.m_parties.erase(second.m_parties.begin() + static_cast<std::ptrdiff_t>(consult.party));
    if (conference) {
        main.m_parties[held.party].m_state = PartyState::Connected;
    } else {
        Emit(main, main.m_parties[held.party], EventCleared, cause, 0, events);
        main.m_parties.erase(main.m_parties.begin() + static_cast<std::ptrdiff_t>(held.party));
    }
    // Marks where the joining parties begin. If A and B stay and C joins, it is 2, so C at index 2
    // gets a new id and its old one as previous, while A and B keep theirs and get 0.
    const std::size_t stayed = main.m_parties.size();
    for (CParty moved : second.m_parties) {
        moved.m_nCallType = callType;
        main.m_parties.push_back(moved);
    }
    if (conference) {
        // Those already in the call keep their connections; those joining get new ones.
        for (std::size_t p = 0; p < main.m_parties.size(); ++p) {
            CParty& party = main.m_parties[p];
            party.m_nRole = ConferenceMember;
            std::int32_t previous = 0;
            if (p >= stayed) {
                previous = party.m_nConnId;
                party.m_nConnId = m_nNextConnId++;
            }
            Emit(main, party, EventPartyChanged, cause, previous, events);
        }
    } else {
        // In a transfer both sides get new ids. With A on 1, C on 4 and 5 next, A becomes 5 and C
        // becomes 6.
        Renumber(main, cause, 0, events);
    }
    const CCallResult result{true, main.m_nCallId, 0, 0};
    const std::size_t mainIndex = held.call;
    RemoveCall(consult.call);
    // Removing the consultation call shifts the held one down if it came later: with the
    // consultation at 0 and the held call at 1, the held call is now at 0. The references main and
    // second must not be used from here on.
    const std::size_t mainNow = consult.call < mainIndex ? mainIndex - 1 : mainIndex;
    if (m_calls[mainNow].m_parties.size() < 2) {
        EmitAll(m_calls[mainNow], EventCleared, cause, events);
        RemoveCall(mainNow);
    }
    return result;
}

CCallResult CCallModel::CompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                         std::int32_t consultConnId, CEventList& events) {
    return Merge(device, heldConnId, consultConnId, false, events);
}

CCallResult CCallModel::CompleteConference(const std::string& device, std::int32_t heldConnId,
                                           std::int32_t consultConnId, CEventList& events) {
    return Merge(device, heldConnId, consultConnId, true, events);
}

CCallResult CCallModel::Reconnect(const std::string& device, std::int32_t connId,
                                  std::int32_t secondConnId, CEventList& events) {
    CPlace first;
    CPlace second;
    const bool haveFirst = Find(device, connId, {PartyState::Held}, first);
    const bool haveSecond =
        Find(device, secondConnId, {PartyState::Initiated, PartyState::Connected}, second);
    if (!haveFirst || !haveSecond || first.call == second.call) {
        return {};
    }
    CPlace held = first;
    CPlace active = second;
    // Given ids are found whatever their state, so they may come in either order; if the first is
    // not the held one, the two change places.
    if (m_calls[first.call].m_parties[first.party].m_state != PartyState::Held) {
        std::swap(held, active);
    }
    if (m_calls[held.call].m_parties[held.party].m_state != PartyState::Held) {
        return {};
    }
    // Clear may remove a call and shift the indices, so both connections are remembered by id.
    const std::int32_t heldConn = m_calls[held.call].m_parties[held.party].m_nConnId;
    const std::int32_t activeConn = m_calls[active.call].m_parties[active.party].m_nConnId;
    // The active call is cleared before the held one is retrieved, so the device is not connected
    // in both at once. The empty device makes Find go by the id alone. In a conference just this
    // party leaves.
    Clear({}, activeConn, events);
    return Retrieve({}, heldConn, events);
}

// Replaces the call's data as a whole and emits nothing; the new text goes out with the call's
// next event.
CCallResult CCallModel::AttachUserData(const std::string& device, std::int32_t connId,
                                       const std::string& userData) {
    CPlace place;
    if (!Find(device, connId, kAnyState, place)) {
        return {};
    }
    m_calls[place.call].m_strUserData = userData;
    return {true, m_calls[place.call].m_nCallId, connId, 0};
}

// No device is passed on, so Find needs an id other than 0 and fails without one. The digits
// belong to the call and appear in later events to each of its devices.
CCallResult CCallModel::SetDigits(std::int32_t connId, const std::string& digits) {
    CPlace place;
    if (!Find({}, connId, kAnyState, place)) {
        return {};
    }
    m_calls[place.call].m_strDigits = digits;
    return {true, m_calls[place.call].m_nCallId, connId, 0};
}

// Drops the calls without events. The id counters go on, so later calls do not repeat the ids of
// dropped ones.
void CCallModel::DropAll() {
    m_calls.clear();
}

// Gives one line per call in the order they are kept, such as "call 7: 100 conn 21 Connected;
// 555(outside) conn 22 Alerting;", followed by the user data if there is some.
std::vector<std::string> CCallModel::Describe() const {
    std::vector<std::string> lines;
    for (const CServerCall& call : m_calls) {
        std::string line = "call " + std::to_string(call.m_nCallId) + ":";
        for (const CParty& party : call.m_parties) {
            line += " " + party.m_strDN + (party.m_bExternal ? "(outside)" : "") + " conn " +
                    std::to_string(party.m_nConnId) + " " + PartyStateName(party.m_state) + ";";
        }
        if (!call.m_strUserData.empty()) {
            line += " user data \"" + call.m_strUserData + "\"";
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace kova
