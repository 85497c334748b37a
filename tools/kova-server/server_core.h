// CServerCore: the server without sockets: answers requests, keeps registrations, faults and
// held-back requests, routes call events to the device's clients; output comes in a COutbox.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "call_model.h"
#include "foundation/byte_array.h"
#include "server_codec.h"
#include "server_config.h"

namespace kova {

struct COutFrame {
    int m_nClient = 0;
    CByteArray m_frame;
};

struct COutbox {
    std::vector<COutFrame> m_frames;      // in sending order
    std::vector<std::string> m_notices;   // lines for standard output
    std::vector<std::string> m_warnings;  // lines for standard error
    std::vector<int> m_leaving;           // clients whose connection ends after their frames
};

// The error code of a call request that finds nothing to act on (no call, no destination).
inline constexpr int kErrorNothingToActOn = 4;

// How the server misbehaves for one request type.
struct CFault {
    int m_nError = 0;        // answer with this error code and do nothing else
    int m_nDelayMs = 0;      // answer and act only after this long
    bool m_bSilent = false;  // swallow the request: no answer, no action
    bool Any() const { return m_nError != 0 || m_nDelayMs > 0 || m_bSilent; }
};

class CServerCore {
  public:
    explicit CServerCore(CServerConfig config, CCallModel::Clock eventClock = {});
    // The call model asks back about devices, so the core stays where it was made.
    CServerCore(const CServerCore&) = delete;
    CServerCore& operator=(const CServerCore&) = delete;

    void AddClient(int client);
    // Forgets the client's registrations and the requests it has waiting.
    void RemoveClient(int client);
    const std::vector<int>& Clients() const { return m_clients; }

    // One whole frame received from a client, at nowMs on a steady clock.
    void HandleFrame(int client, const CByteArray& frame, std::int64_t nowMs, COutbox& out);
    // Runs the held-back requests whose time has come.
    void RunDue(std::int64_t nowMs, COutbox& out);
    // When the next held-back request is due.
    std::optional<std::int64_t> NextDue() const;

    CCallModel& Calls() { return m_calls; }
    // Sends each event to every client that registered its device, carrying requestId.
    void Route(const CEventList& events, std::uint16_t requestId, COutbox& out);
    // Returns the number of clients the frame goes to.
    std::size_t Broadcast(const CByteArray& frame, COutbox& out);
    // The telephone system's link: announced to every client; going down drops every call.
    void SetLink(bool up, COutbox& out);
    bool LinkUp() const { return m_bLinkUp; }

    // type -1 sets every request type and forgets the faults set per type.
    void SetFault(int type, const CFault& fault);
    // The fault in force for a type; -1 gives the one set for all types.
    CFault FaultFor(int type) const;

    // The device's connection of the last call rung or dialled by a command ("last").
    std::int32_t LastConnection() const { return m_nLastConnId; }
    void SetLastConnection(std::int32_t connId) { m_nLastConnId = connId; }

    bool IsRegistered(const std::string& device) const;
    // The clients that registered the device, in the order they connected.
    std::vector<int> ClientsOf(const std::string& device) const;
    bool IsDevice(const std::string& device) const;
    const CServerConfig& Config() const { return m_config; }
    // Lines for the list command: clients, registrations, forwards, faults, link, calls.
    std::vector<std::string> Describe() const;

  private:
    struct CHeldRequest {
        std::int64_t m_nDue = 0;
        int m_nClient = 0;
        CServerRequest m_request;
    };

    void Execute(int client, const CServerRequest& request, COutbox& out);
    void SendEvent(int client, CCtiEvent event, COutbox& out);
    CCtiEvent DeviceEvent(int type, const std::string& device) const;

    CServerConfig m_config;
    CCallModel m_calls;
    CCallModel::Clock m_eventClock;
    std::vector<int> m_clients;
    std::map<int, std::set<std::string>> m_registrations;
    std::map<std::string, std::string> m_forwards;
    std::map<int, CFault> m_faults;
    CFault m_allFault;  // for the types without a fault of their own
    std::vector<CHeldRequest> m_held;
    bool m_bLinkUp = true;
    std::int32_t m_nLastConnId = 0;
};

}  // namespace kova
