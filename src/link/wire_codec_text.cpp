// The one-line text form of a message that the event handling writes to the diagnostic log
// under full logging.
#include "link/wire_codec.h"

#include <cstdint>
#include <string>

#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// Turns a message into one line of text and hands it to the diagnostic log. MessageText chooses by
// the message's kind; for an event, EventText joins names found in the code tables with labelled
// values, in a fixed order. The tables are searched by code, so their order does not matter and
// codes may have gaps. Each line is built in a local string and no state is kept between calls.
struct CodeText {
    int code;
    const char* text;
};

// Each text brings its own trailing blank, because the code that appends it adds none; a new entry
// without one would run into the next field.
constexpr CodeText kEventTypeTexts[] = {
    {EventError, "Error "},
    {EventCTILinkConnected, "CTILinkConnected "},
    {EventCTILinkDisconnected, "CTILinkDisconnected "},
    {EventRegistered, "Registered "},
    {EventUnregistered, "Unregistered "},
    {EventAlerting, "Alerting "},
    {EventConnected, "Connected "},
    {EventInitiated, "Initiated "},
    {EventCleared, "Cleared "},
    {EventHeld, "Held "},
    {EventRetrieved, "Retrieved "},
    {EventQueued, "Queued "},
    {EventOnHook, "OnHook "},
    {EventOffHook, "OffHook "},
    {EventDestinationBusy, "DestinationBusy "},
    {EventPartyChanged, "PartyChanged "},
    {EventAgentLogon, "AgentLogon "},
    {EventAgentLogoff, "AgentLogoff "},
    {EventAgentReady, "AgentReady "},
    {EventAgentNotReady, "AgentNotReady "},
    {EventServerConnected, "ServerConnected "},
    {EventServerDisconnected, "ServerDisconnected "},
    {EventPrivateData, "PrivateData "},
    {EventDeviceList, "DeviceList "},
    {EventDiverted, "Diverted "},
};

constexpr CodeText kCallTypeTexts[] = {
    {CallTypeUnknown, "CallTypeUnknown "}, {CallTypeInternal, "CallTypeInternal "},
    {CallTypeInbound, "CallTypeInbound "}, {CallTypeOutbound, "CallTypeOutbound "},
    {CallTypeConsult, "CallTypeConsult "},
};

constexpr CodeText kRoleTexts[] = {
    {RoleUnknown, "RoleUnknown "},
    {Origination, "Origination "},
    {Destination, "Destination "},
    {ConferenceMember, "ConferenceMember "},
};

// Cause 5 has no name and writes nothing.
constexpr CodeText kCauseTexts[] = {
    {UnknownReason, "Unknown reason "},
    {Transferred, "Transferred "},
    {Conferenced, "Conferenced "},
    {Abandoned, "Abandoned "},
    {NoAnswer, "NoAnswer "},
    {Redirected, "Redirected "},
    {Forwarded, "Forwarded "},
    {Pickup, "Pickup "},
};

// The array is taken by reference so that N comes from the table itself and a new entry needs no
// count changed. The result is nullptr for a code not listed, and the caller decides what to write
// then.
template <std::size_t N>
const char* Lookup(const CodeText (&table)[N], int code) {
    for (const CodeText& entry : table) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return nullptr;
}

// An unlisted code leaves no mark in the line; the next field simply follows.
template <std::size_t N>
void AppendIfNamed(std::string& line, const CodeText (&table)[N], int code) {
    if (const char* text = Lookup(table, code)) {
        line += text;
    }
}

// An empty value still leaves its label, so "dn: " is followed by just the closing blank.
void AppendField(std::string& line, const char* label, const std::string& value) {
    line += label;
    line += value;
    line += ' ';
}

void AppendField(std::string& line, const char* label, std::int32_t value) {
    AppendField(line, label, std::to_string(value));
}

// A held inbound call may begin "Held Err: 0 CallTypeInbound Destination callid: 7 connid: 9 ".
// The event's timestamp and network call id are not written.
std::string EventText(const CCtiEvent& event) {
    std::string line;
    if (const char* type = Lookup(kEventTypeTexts, event.m_nType)) {
        line += type;
    } else {
        line += "unknown event type " + std::to_string(event.m_nType);
    }
    AppendField(line, "Err: ", event.m_nError);
    AppendIfNamed(line, kCallTypeTexts, event.m_nCallType);
    AppendIfNamed(line, kRoleTexts, event.m_nRole);
    AppendField(line, "callid: ", event.m_nCallId);
    AppendField(line, "connid: ", event.m_nConnId);
    // 0 stands for no previous connection. It is also what the decoder gives when the body ends
    // before this field.
    if (event.m_nPrevConnId != 0) {
        AppendField(line, "prevconnid: ", event.m_nPrevConnId);
    }
    AppendIfNamed(line, kCauseTexts, event.m_nCause);
    AppendField(line, "dn: ", event.m_strDN);
    AppendField(line, "otherdn: ", event.m_strOtherDN);
    AppendField(line, "callerid: ", event.m_strCallerId);
    AppendField(line, "calledid: ", event.m_strCalledId);
    AppendField(line, "Udata: ", event.m_strUserData);
    AppendField(line, "agentid: ", event.m_strAgentId);
    AppendField(line, "requestid: ", event.m_nRequestId);
    AppendField(line, "digits: ", event.m_strDigits);
    return line;
}

}  // namespace

// The event part is read only for MessageEvent; a kind without a case of its own gets the default
// text.
std::string MessageText(const CCtiMessage& message) {
    switch (message.m_nKind) {
        case MessageConnect:
            return "MessageConnect received";
        case MessageEvent:
            return EventText(message.m_event);
        default:
            return "Unknown message type received";
    }
}

void DumpMessage(const CCtiMessage& message) {
    AppendLog(MessageText(message));
}

}  // namespace kova
