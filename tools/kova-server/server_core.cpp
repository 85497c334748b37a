// CServerCore: requests in, responses and events out, routed by registration.
#include "server_core.h"

#include <algorithm>
#include <ctime>

#include "frame_reader.h"

namespace kova {
namespace {

// Turns request frames into response and event frames, which it appends to the caller's COutbox
// together with log lines; nothing is sent from here. HandleFrame decodes a frame and, by the
// fault in force for its type, runs it, swallows it or parks it in m_held until RunDue is called
// with a late enough time from the same clock. Execute changes registrations or forwards, or asks
// the call model, and queues the response before the events. Route picks receivers from
// m_registrations in the order of m_clients, so a client must be added before call events can
// reach it.
std::string ConnText(std::int32_t connId) {
    return "conn " + std::to_string(connId);
}

}  // namespace

// The callbacks given to m_calls capture this, so they read the current configuration and
// registrations, not a snapshot. m_registrations is declared after m_calls and is therefore built
// later, so the device callback may be used only once construction is over.
CServerCore::CServerCore(CServerConfig config, CCallModel::Clock eventClock)
    : m_config(std::move(config)),
      m_calls([this](const std::string& dn) { return IsDevice(dn); },
              [this](const std::string& dn) { return m_config.AgentId(dn); }, eventClock),
      m_eventClock(eventClock) {
    if (!m_eventClock) {
        m_eventClock = [] { return static_cast<std::int32_t>(std::time(nullptr)); };
    }
}

void CServerCore::AddClient(int client) {
    // A client added twice keeps a single entry; a second one would make Route and Broadcast queue
    // each frame for it twice.
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end()) {
        m_clients.push_back(client);
    }
}

// Forwards and calls stay, as they are not kept per client. An unconfigured device that only this
// client had registered stops counting as a device.
void CServerCore::RemoveClient(int client) {
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    m_registrations.erase(client);
    m_held.erase(
        std::remove_if(m_held.begin(), m_held.end(),
                       [client](const CHeldRequest& held) { return held.m_nClient == client; }),
        m_held.end());
}

bool CServerCore::IsRegistered(const std::string& device) const {
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [&device](const auto& entry) { return entry.second.count(device) > 0; });
}

std::vector<int> CServerCore::ClientsOf(const std::string& device) const {
    std::vector<int> clients;
    for (const int client : m_clients) {
        const auto found = m_registrations.find(client);
        if (found != m_registrations.end() && found->second.count(device) > 0) {
            clients.push_back(client);
        }
    }
    return clients;
}

// Registering is enough to make an unconfigured name a device, for as long as at least one client
// keeps it registered.
bool CServerCore::IsDevice(const std::string& device) const {
    return m_config.IsConfiguredDevice(device) || IsRegistered(device);
}

// Setting an empty fault for one type removes its entry, so the type falls back to the fault for
// all types. An empty fault with a negative type clears everything.
void CServerCore::SetFault(int type, const CFault& fault) {
    if (type < 0) {
        m_allFault = fault;
        m_faults.clear();
    } else if (fault.Any()) {
        m_faults[type] = fault;
    } else {
        m_faults.erase(type);
    }
}

CFault CServerCore::FaultFor(int type) const {
    if (type < 0) {
        return m_allFault;
    }
    const auto found = m_faults.find(type);
    // A type's own fault replaces the general one as a whole and is not merged with it: with a
    // delay of 500 for all and error 4 for one type, that type answers error 4 at once.
    return found == m_faults.end() ? m_allFault : found->second;
}

void CServerCore::HandleFrame(int client, const CByteArray& frame, std::int64_t nowMs,
                              COutbox& out) {
    const CByteArray body = FrameBody(frame);
    const std::string who = "client " + std::to_string(client);
    // A body too short to have a class byte gives -1 and ends in the default branch with a
    // warning.
    switch (BodyClass(body)) {
        case ClassRequest:
            break;
        case ClassKeepAlive:
            return;
        case ClassDisconnect:
            // The client is leaving: it gets no more call events, and its link is closed.
            m_registrations.erase(client);
            out.m_notices.push_back(who + " is leaving");
            // The client is only reported as leaving here; it stays in m_clients until
            // RemoveClient is called.
            out.m_leaving.push_back(client);
            return;
        default:
            out.m_warnings.push_back(who +
                                     ": ignored a frame that is not a request: " + HexText(frame));
            return;
    }
    const std::optional<CServerRequest> request = DecodeRequest(body);
    if (!request) {
        out.m_warnings.push_back(who + ": ignored a malformed request: " + HexText(frame));
        return;
    }
    const CFault fault = FaultFor(request->m_nType);
    // Silence is tested before the delay, so a fault with both never enters m_held. An error code
    // is left to Execute, which lets it combine with a delay.
    if (fault.m_bSilent) {
        out.m_notices.push_back(who + ": " + ServerRequestName(request->m_nType) + " id " +
                                std::to_string(request->m_nRequestId) + " left unanswered");
        return;
    }
    if (fault.m_nDelayMs > 0) {
        // A request arriving at 1000 with a delay of 500 is due at 1500. Later requests without a
        // delay overtake it.
        m_held.push_back({nowMs + fault.m_nDelayMs, client, *request});
        return;
    }
    Execute(client, *request, out);
}

void CServerCore::RunDue(std::int64_t nowMs, COutbox& out) {
    // Execute may not add held requests, but take the due ones out first all the same.
    std::vector<CHeldRequest> due;
    // Waiting requests move to the front and due ones to the back, both in arrival order. With due
    // times 300, 100 and 200 at time 200, the 300 stays held and 100 and 200 run; a request due
    // exactly now counts as due.
    auto split =
        std::stable_partition(m_held.begin(), m_held.end(),
                              [nowMs](const CHeldRequest& held) { return held.m_nDue > nowMs; });
    due.assign(split, m_held.end());
    m_held.erase(split, m_held.end());
    // The sort must be stable so that requests due at the same moment run in the order they
    // arrived.
    std::stable_sort(due.begin(), due.end(), [](const CHeldRequest& a, const CHeldRequest& b) {
        return a.m_nDue < b.m_nDue;
    });
    for (const CHeldRequest& held : due) {
        Execute(held.m_nClient, held.m_request, out);
    }
}

// Looks through the whole list because m_held is in arrival order, not due order: a short delay
// can be queued behind a long one. Empty when nothing is held.
std::optional<std::int64_t> CServerCore::NextDue() const {
    std::optional<std::int64_t> next;
    for (const CHeldRequest& held : m_held) {
        if (!next || held.m_nDue < *next) {
            next = held.m_nDue;
        }
    }
    return next;
}

// Leaves the request id unset; Execute fills it in for replies, while SetLink sends the event
// without one.
CCtiEvent CServerCore::DeviceEvent(int type, const std::string& device) const {
    CCtiEvent event;
    event.m_nType = type;
    event.m_tTimestamp = m_eventClock();
    event.m_strDN = device;
    event.m_strAgentId = m_config.AgentId(device);
    return event;
}

void CServerCore::SendEvent(int client, CCtiEvent event, COutbox& out) {
    out.m_frames.push_back({client, EncodeEvent(event)});
}

// Events form the outer loop, so each client receives them in the order of the list. A client that
// registered both parties of a call gets one frame per party, and an event whose device nobody
// registered is dropped.
void CServerCore::Route(const CEventList& events, std::uint16_t requestId, COutbox& out) {
    for (const CPartyEvent& party : events) {
        CCtiEvent event = party.m_event;
        event.m_nRequestId = requestId;
        const CByteArray frame = EncodeEvent(event);
        for (const int client : m_clients) {
            const auto found = m_registrations.find(client);
            if (found != m_registrations.end() && found->second.count(party.m_strDN) > 0) {
                out.m_frames.push_back({client, frame});
            }
        }
    }
}

std::size_t CServerCore::Broadcast(const CByteArray& frame, COutbox& out) {
    for (const int client : m_clients) {
        out.m_frames.push_back({client, frame});
    }
    return m_clients.size();
}

void CServerCore::SetLink(bool up, COutbox& out) {
    m_bLinkUp = up;
    // Calls are dropped before the announcement, and no event per call is routed from here:
    // clients learn of it through the link event alone.
    if (!up) {
        m_calls.DropAll();
    }
    Broadcast(EncodeEvent(DeviceEvent(up ? EventCTILinkConnected : EventCTILinkDisconnected, {})),
              out);
}

void CServerCore::Execute(int client, const CServerRequest& request, COutbox& out) {
    const std::string who = "client " + std::to_string(client);
    const std::uint16_t id = request.m_nRequestId;
    // The fault is looked up again, so a request that was held back gets the error code in force
    // when it runs, not the one from when it arrived.
    const CFault fault = FaultFor(request.m_nType);
    if (fault.m_nError != 0) {
        out.m_frames.push_back({client, EncodeResponse(id, request.m_nType, fault.m_nError)});
        return;
    }
    const std::string device = request.Param(0);
    CEventList events;
    CCallResult result;
    std::vector<CCtiEvent> own;  // events for the requesting client alone
    // Requests that do not touch calls set this to false, so that the unused result is not taken
    // for a refusal below.
    bool callRequest = true;
    switch (request.m_nType) {
        case RequestRegister:
            callRequest = false;
            // With an empty device nothing is registered and no event follows, but the response is
            // still sent with error 0.
            if (!device.empty()) {
                m_registrations[client].insert(device);
                own.push_back(DeviceEvent(EventRegistered, device));
                out.m_notices.push_back(who + " registered " + device);
            }
            break;
        case RequestUnregister:
            callRequest = false;
            if (!device.empty()) {
                // The index operator creates an empty set for a client that had none, which is why
                // Describe tests for an empty set as well as a missing entry.
                m_registrations[client].erase(device);
                own.push_back(DeviceEvent(EventUnregistered, device));
                out.m_notices.push_back(who + " unregistered " + device);
            }
            break;
        case RequestListDevices: {
            callRequest = false;
            CCtiEvent event = DeviceEvent(EventDeviceList, {});
            event.m_strUserData = m_config.DeviceListText();
            own.push_back(event);
            break;
        }
        case RequestGetPrivateData: {
            callRequest = false;
            CCtiEvent event = DeviceEvent(EventPrivateData, {});
            event.m_strUserData = m_config.PrivateDataText(request.Param(0), request.Param(1));
            own.push_back(event);
            break;
        }
        case RequestSetForward:
            callRequest = false;
            m_forwards[device] = request.Param(1);
            out.m_notices.push_back(who + ": " + device + " forwarded to " + request.Param(1));
            break;
        case RequestCancelForward:
            callRequest = false;
            m_forwards.erase(device);
            out.m_notices.push_back(who + ": " + device + " forwarding cancelled");
            break;
        case RequestMakeCall:
            result = m_calls.MakeCall(device, request.Param(1), request.Param(2), events);
            if (result) {
                out.m_notices.push_back("call " + std::to_string(result.m_nCallId) + " from " +
                                        device + " " + ConnText(result.m_nConnId) + " to " +
                                        request.Param(1) + " " + ConnText(result.m_nOtherConnId));
            }
            break;
        case RequestClearCall:
            result = m_calls.Clear(device, request.NumberParam(1), events);
            break;
        case RequestAnswerCall:
            result = m_calls.Answer(device, request.NumberParam(1), events);
            break;
        case RequestHoldCall:
            result = m_calls.Hold(device, request.NumberParam(1), events);
            break;
        case RequestRetrieveCall:
            result = m_calls.Retrieve(device, request.NumberParam(1), events);
            break;
        case RequestInitiateTransfer:
        case RequestInitiateConference:
            // Both request types start the same consultation call; the later complete request
            // decides between transfer and conference.
            result = m_calls.InitiateConsult(device, request.Param(1), request.NumberParam(2),
                                             request.Param(3), events);
            if (result) {
                out.m_notices.push_back("consultation call " + std::to_string(result.m_nCallId) +
                                        " from " + device + " " + ConnText(result.m_nConnId) +
                                        " to " + request.Param(1) + " " +
                                        ConnText(result.m_nOtherConnId));
            }
            break;
        case RequestCompleteTransfer:
            result = m_calls.CompleteTransfer(device, request.NumberParam(1),
                                              request.NumberParam(2), events);
            break;
        case RequestCompleteConference:
            result = m_calls.CompleteConference(device, request.NumberParam(1),
                                                request.NumberParam(2), events);
            break;
        case RequestSingleStepTransfer:
            result = m_calls.SingleStepTransfer(device, request.Param(1), request.NumberParam(2),
                                                request.Param(3), events);
            break;
        case RequestRedirectCall:
            result = m_calls.Redirect(device, request.Param(1), request.NumberParam(2), events);
            break;
        case RequestAttachUserData:
            // Takes no event list, so Route has nothing to send for this request.
            result = m_calls.AttachUserData(device, request.NumberParam(1), request.Param(2));
            break;
        case RequestReconnectCall:
            result =
                m_calls.Reconnect(device, request.NumberParam(1), request.NumberParam(2), events);
            break;
        default:
            // An unhandled type is answered with error 0 and result 0 or whatever an untouched
            // CCallResult holds, and causes no event.
            callRequest = false;
            break;
    }
    const bool refused = callRequest && !result;
    if (refused) {
        out.m_warnings.push_back(who + ": " + ServerRequestName(request.m_nType) + " for " +
                                 (device.empty() ? std::string("no device") : device) +
                                 " found no call to act on");
    }
    // Queued before any event, so the client sees the answer to its request first. The result
    // field carries the connection id the call model returned, such as 1001 for a new call, cast
    // to the unsigned 32-bit field.
    out.m_frames.push_back(
        {client, EncodeResponse(id, request.m_nType, refused ? kErrorNothingToActOn : 0,
                                static_cast<std::uint32_t>(result.m_nConnId))});
    // These go to the requesting client alone, even when others registered the same device, and
    // repeat the request id so that it can match them to its request.
    for (CCtiEvent& event : own) {
        event.m_nRequestId = id;
        SendEvent(client, event, out);
    }
    Route(events, id, out);
}

std::vector<std::string> CServerCore::Describe() const {
    std::vector<std::string> lines;
    lines.push_back(std::string("link ") + (m_bLinkUp ? "up" : "down"));
    for (const int client : m_clients) {
        std::string line = "client " + std::to_string(client) + ":";
        const auto found = m_registrations.find(client);
        if (found == m_registrations.end() || found->second.empty()) {
            line += " nothing registered";
        } else {
            for (const std::string& device : found->second) {
                line += " " + device;
            }
        }
        lines.push_back(line);
    }
    for (const auto& [device, destination] : m_forwards) {
        lines.push_back("forward " + device + " to " + destination);
    }
    const auto describe = [&lines](const std::string& name, const CFault& fault) {
        std::string line = "fault " + name;
        if (fault.m_bSilent) {
            line += " silent";
        }
        if (fault.m_nError != 0) {
            line += " error " + std::to_string(fault.m_nError);
        }
        if (fault.m_nDelayMs > 0) {
            line += " delay " + std::to_string(fault.m_nDelayMs);
        }
        lines.push_back(line);
    };
    if (m_allFault.Any()) {
        describe("all", m_allFault);
    }
    for (const auto& [type, fault] : m_faults) {
        // ServerRequestName gives the same text for all codes above 34, so those are shown by
        // number to keep them apart. Keys are never negative, since SetFault stores a negative
        // type in m_allFault.
        describe(type < 35 ? ServerRequestName(type) : std::to_string(type), fault);
    }
    for (const std::string& call : m_calls.Describe()) {
        lines.push_back(call);
    }
    return lines;
}

}  // namespace kova
