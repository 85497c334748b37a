// CEventFlood: a long run of call events for one device, made a batch at a time as the clients
// take them, so that a flood of millions of events never sits in the server's memory at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kova {

enum class FloodKind {
    Ring,   // count calls ring (EventAlerting) and stay
    Clear,  // the calls of the last ring flood are cleared (EventCleared)
    Both,   // count calls ring and are cleared at once, one after the other
};

struct CFloodOrder {
    std::string m_strDevice;
    std::int32_t m_nCount = 0;  // calls; not used by Clear, which takes the last ring flood's
    FloodKind m_kind = FloodKind::Both;
};

// The calls a flood rang: enough to clear them again.
struct CFloodCalls {
    std::string m_strDevice;
    std::int32_t m_nFirstCallId = 0;
    std::int32_t m_nFirstConnId = 0;
    std::int32_t m_nCount = 0;
};

class CEventFlood {
  public:
    CEventFlood(FloodKind kind, const CFloodCalls& calls, std::string agentId,
                std::vector<int> clients);

    // The frames of the next events, at least bytes of them unless the flood ends first.
    std::string NextBatch(std::size_t bytes);
    bool Done() const { return m_nNextCall >= m_calls.m_nCount && !m_bClearPending; }
    std::int64_t EventsMade() const { return m_nEventsMade; }
    std::int64_t EventsInAll() const;

    const std::vector<int>& Clients() const { return m_clients; }
    bool Has(int client) const;
    void RemoveClient(int client);

  private:
    std::string Frame(int type, std::int32_t index) const;

    FloodKind m_kind;
    CFloodCalls m_calls;
    std::string m_strAgentId;
    std::vector<int> m_clients;
    std::int32_t m_nNextCall = 0;
    bool m_bClearPending = false;  // Both: the current call's EventCleared is still to come
    std::int64_t m_nEventsMade = 0;
};

}  // namespace kova
