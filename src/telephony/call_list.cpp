// The call list's rules: which events create, rename, time-stamp or delete records.
#include "telephony/call_list.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// Keeps the call records in step with the events, under one lock. UpdateFromEvent looks for the
// event's connection id first, then for the id it replaces, and creates a record only when neither
// is found. Lookups go through Locate and removals through Destroy, both with the lock already
// held. Answer and end times come from m_clock, while the start time comes from the event.
CallTime SystemClock() {
    return static_cast<CallTime>(std::time(nullptr));
}

std::string Decimal(std::uint32_t value) {
    return std::to_string(value);
}

}  // namespace

// An empty std::function throws when called, so it is replaced here and m_clock can be called
// without a check.
CCallList::CCallList(Clock clock) : m_clock(clock ? std::move(clock) : Clock(SystemClock)) {}

CCallList::~CCallList() = default;

void CCallList::UpdateFromEvent(const CCtiMessage& message) {
    const CCtiEvent& event = message.m_event;
    if (message.m_nKind != MessageEvent || event.m_nConnId == 0) {
        return;
    }
    const auto connId = static_cast<std::uint32_t>(event.m_nConnId);
    std::lock_guard<std::recursive_mutex> guard(m_lock);

    // A known id ends the work here: only the answer or end time may change, and the fields copied
    // at creation stay as they were.
    if (const auto known = Locate(connId); known != m_calls.end()) {
        if (event.m_nType == EventConnected) {
            (*known)->m_tAnswer = m_clock();
        } else if (event.m_nType == EventCleared || event.m_nType == EventDiverted) {
            (*known)->m_tEnd = m_clock();
        }
        return;
    }

    const auto prevConnId = static_cast<std::uint32_t>(event.m_nPrevConnId);
    // The record keeps its place, start time and other fields under the new id. If the previous id
    // is unknown, control falls through and a new record is created for the new one.
    if (event.m_nType == EventPartyChanged && prevConnId != 0) {
        if (const auto previous = Locate(prevConnId); previous != m_calls.end()) {
            (*previous)->m_nConnId = connId;
            AppendLog("EventPartyChanged updating ConnectionIDs, previous: " + Decimal(prevConnId) +
                      " new: " + Decimal(connId));
            return;
        }
    }

    // An ending or on-hook event never creates a record.
    if (event.m_nType == EventOnHook || event.m_nType == EventCleared) {
        return;
    }

    AppendLog("Creating new call with connid: " + Decimal(connId));
    AppendLog("call ctor, starttime: " + Decimal(static_cast<std::uint32_t>(event.m_tTimestamp)) +
              ", callid: " + Decimal(static_cast<std::uint32_t>(event.m_nCallId)) +
              ", connid: " + Decimal(connId) + ", nwcid: " + event.m_strNWCallId);
    m_calls.push_back(std::make_unique<CCall>(event));
}

std::optional<CCallData> CCallList::FindCall(std::uint32_t connId) const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = Locate(connId);
    if (found == m_calls.end()) {
        return std::nullopt;
    }
    // Copies only the CCallData part, while the lock is still held, so no CCall is copied or
    // destroyed and no destruction line is logged.
    return static_cast<const CCallData&>(**found);
}

std::size_t CCallList::CountCalls() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_calls.size();
}

void CCallList::DeleteCall(std::uint32_t connId) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (const auto found = Locate(connId); found != m_calls.end()) {
        Destroy(found);
    }
}

void CCallList::ExpireAllCalls() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    AppendLog("Expiring all calls");
    // Erasing from a vector invalidates its iterators, so begin is fetched anew for each record.
    while (!m_calls.empty()) {
        Destroy(m_calls.begin());
    }
}

CCallList::Records::const_iterator CCallList::Locate(std::uint32_t connId) const {
    return std::find_if(m_calls.begin(), m_calls.end(),
                        [connId](const auto& call) { return call->m_nConnId == connId; });
}

// The iterator must point at a record, not at the end, and is invalid afterwards. The id is logged
// before the erase because the record is gone after it.
void CCallList::Destroy(Records::const_iterator record) {
    AppendLog("Deleting call with connid: " + Decimal((*record)->m_nConnId));
    m_calls.erase(record);  // the record writes its "call dtor" line
}

}  // namespace kova
