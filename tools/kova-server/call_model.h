// CCallModel: the server's calls and their connections, and the call events each change
// produces, addressed to the device of each connection (routing to clients is the caller's).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/cti_message.h"

namespace kova {

// An event for the device m_strDN; external parties get none.
struct CPartyEvent {
    std::string m_strDN;
    CCtiEvent m_event;
};
using CEventList = std::vector<CPartyEvent>;

enum class PartyState { Initiated, Alerting, Connected, Held };

struct CParty {
    std::int32_t m_nConnId = 0;
    std::string m_strDN;
    int m_nRole = RoleUnknown;
    int m_nCallType = CallTypeUnknown;
    PartyState m_state = PartyState::Initiated;
    bool m_bExternal = false;  // a number outside: nobody registers it, no events
};

struct CServerCall {
    std::int32_t m_nCallId = 0;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strUserData;
    std::string m_strDigits;
    std::string m_strNWCallId;
    std::vector<CParty> m_parties;
};

// What an operation did: the call, and the connections a person or a script may act on next.
struct CCallResult {
    bool m_bDone = false;
    std::int32_t m_nCallId = 0;
    std::int32_t m_nConnId = 0;       // the connection of the device that acted or was rung
    std::int32_t m_nOtherConnId = 0;  // the connection created at the other end, if any
    explicit operator bool() const { return m_bDone; }
};

class CCallModel {
  public:
    using DeviceTest = std::function<bool(const std::string&)>;
    using AgentLookup = std::function<std::string(const std::string&)>;
    using Clock = std::function<std::int32_t()>;

    // isDevice tells our extensions from outside numbers; agentOf gives a device's agent id.
    CCallModel(DeviceTest isDevice, AgentLookup agentOf, Clock clock = {});

    // In every operation a device names the extension acting (empty: whoever holds the
    // connection), and a connection id of 0 means that device's most fitting connection.
    CCallResult MakeCall(const std::string& device, const std::string& destination,
                         const std::string& userData, CEventList& events);
    // An inbound call from outside ringing at device.
    CCallResult Ring(const std::string& device, const std::string& callerId,
                     const std::string& userData, CEventList& events);
    CCallResult Answer(const std::string& device, std::int32_t connId, CEventList& events);
    CCallResult Clear(const std::string& device, std::int32_t connId, CEventList& events);
    CCallResult Hold(const std::string& device, std::int32_t connId, CEventList& events);
    CCallResult Retrieve(const std::string& device, std::int32_t connId, CEventList& events);
    // The connection is taken away from its device (Diverted) and rings at destination.
    CCallResult Redirect(const std::string& device, const std::string& destination,
                         std::int32_t connId, CEventList& events);
    // The device leaves (Cleared, Transferred), destination rings, and every party that stays
    // goes on under a new connection id (PartyChanged with the previous one).
    CCallResult SingleStepTransfer(const std::string& device, const std::string& destination,
                                   std::int32_t connId, const std::string& userData,
                                   CEventList& events);
    // Holds the call and dials a consultation call to destination.
    CCallResult InitiateConsult(const std::string& device, const std::string& destination,
                                std::int32_t connId, const std::string& userData,
                                CEventList& events);
    CCallResult CompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                 std::int32_t consultConnId, CEventList& events);
    CCallResult CompleteConference(const std::string& device, std::int32_t heldConnId,
                                   std::int32_t consultConnId, CEventList& events);
    // Clears the consultation call and takes the held call back.
    CCallResult Reconnect(const std::string& device, std::int32_t connId, std::int32_t secondConnId,
                          CEventList& events);
    CCallResult AttachUserData(const std::string& device, std::int32_t connId,
                               const std::string& userData);
    // Digits collected for the call; carried by its later events.
    CCallResult SetDigits(std::int32_t connId, const std::string& digits);
    // Forgets every call without events (the telephone system's link went away).
    void DropAll();
    // Takes count call ids and count connection ids for calls kept outside the model (a
    // flood), so that ids keep growing; returns the first of each.
    std::pair<std::int32_t, std::int32_t> ReserveIds(std::int32_t count);

    const std::vector<CServerCall>& Calls() const { return m_calls; }
    // One line per call: id, parties with their connection ids and states.
    std::vector<std::string> Describe() const;

  private:
    struct CPlace {
        std::size_t call = 0;
        std::size_t party = 0;
    };
    using StatePreference = std::vector<PartyState>;

    bool Find(const std::string& device, std::int32_t connId, const StatePreference& states,
              CPlace& place) const;
    CParty NewParty(const std::string& dn, int role, int callType, PartyState state);
    CServerCall& NewCall(const std::string& callerId, const std::string& calledId,
                         const std::string& userData);
    void Emit(const CServerCall& call, const CParty& party, int type, int cause,
              std::int32_t prevConnId, CEventList& events) const;
    void EmitAll(const CServerCall& call, int type, int cause, CEventList& events) const;
    void RemoveCall(std::size_t index);
    // Gives every party but except a new connection id, announcing it with PartyChanged.
    void Renumber(CServerCall& call, int cause, std::int32_t except, CEventList& events);
    CCallResult Merge(const std::string& device, std::int32_t heldConnId,
                      std::int32_t consultConnId, bool conference, CEventList& events);

    DeviceTest m_isDevice;
    AgentLookup m_agentOf;
    Clock m_clock;
    std::vector<CServerCall> m_calls;
    std::int32_t m_nNextCallId = 1;
    std::int32_t m_nNextConnId = 1001;
};

const char* PartyStateName(PartyState state);

}  // namespace kova
