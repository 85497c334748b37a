// CEventFlood: inbound calls rung or cleared in bulk, encoded as the server's other events are.
#include "event_flood.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "link/cti_message.h"
#include "server_codec.h"

namespace kova {

// Makes a flood's event frames on demand instead of all at once. NextBatch resumes from
// m_nNextCall and m_bClearPending, and Frame turns one call index into encoded bytes. Done reads
// the same two fields, so a batch may end between a call's alerting and its clearing. The client
// list is only kept here; sending is left to the caller.
CEventFlood::CEventFlood(FloodKind kind, const CFloodCalls& calls, std::string agentId,
                         std::vector<int> clients)
    : m_kind(kind),
      m_calls(calls),
      m_strAgentId(std::move(agentId)),
      m_clients(std::move(clients)) {}

std::int64_t CEventFlood::EventsInAll() const {
    // Widened before doubling: 2000000000 calls of kind Both make 4000000000 events, too many for
    // 32 bits.
    return static_cast<std::int64_t>(m_calls.m_nCount) * (m_kind == FloodKind::Both ? 2 : 1);
}

bool CEventFlood::Has(int client) const {
    return std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end();
}

void CEventFlood::RemoveClient(int client) {
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

std::string CEventFlood::Frame(int type, std::int32_t index) const {
    CCtiEvent event;
    event.m_nType = type;
    event.m_tTimestamp = static_cast<std::int32_t>(std::time(nullptr));
    // Ids depend only on the first id and the index, so clearing with the same CFloodCalls names
    // the calls that rang.
    event.m_nCallId = m_calls.m_nFirstCallId + index;
    event.m_nConnId = m_calls.m_nFirstConnId + index;
    event.m_nRole = Destination;
    event.m_nCallType = CallTypeInbound;
    event.m_strDN = m_calls.m_strDevice;
    event.m_strCalledId = m_calls.m_strDevice;
    event.m_strCallerId = "555" + std::to_string(1000000 + index);
    event.m_strAgentId = m_strAgentId;
    const CByteArray frame = EncodeEvent(event);
    return std::string(reinterpret_cast<const char*>(frame.Data()), frame.GetSize());
}

std::string CEventFlood::NextBatch(std::size_t bytes) {
    std::string batch;
    // Size is tested before each frame, so a batch can exceed bytes by part of one frame.
    while (batch.size() < bytes && !Done()) {
        if (m_bClearPending) {
            // For Both, only the clearing advances the index, so both events carry the same ids.
            batch += Frame(EventCleared, m_nNextCall++);
            m_bClearPending = false;
        } else if (m_kind == FloodKind::Both) {
            batch += Frame(EventAlerting, m_nNextCall);
            m_bClearPending = true;
        } else {
            batch += Frame(m_kind == FloodKind::Ring ? EventAlerting : EventCleared, m_nNextCall++);
        }
        ++m_nEventsMade;
    }
    return batch;
}

}  // namespace kova
