// What the link hands the rest of the client: CCtiEvent, one decoded event, CCtiMessage, the
// envelope it reaches the main thread in, and the codes of the wire protocol.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

enum MessageClass : int {
    ClassRequest = 0,
    ClassResponse = 1,
    ClassEvent = 2,
    ClassDisconnect = 9,
    ClassKeepAlive = 10,
};

// These unscoped names match methods of ICtiLink. Inside that class a bare RequestRegister finds
// the method, and the number needs kova::RequestRegister.
enum RequestType : int {
    RequestRegister = 0,
    RequestUnregister = 1,
    RequestMakeCall = 2,
    RequestClearCall = 3,
    RequestAnswerCall = 4,
    RequestGetNumDevices = 5,
    RequestListDevices = 6,
    RequestHoldCall = 7,
    RequestRetrieveCall = 8,
    RequestInitiateTransfer = 9,
    RequestCompleteTransfer = 10,
    RequestInitiateConference = 11,
    RequestCompleteConference = 12,
    RequestSingleStepTransfer = 13,
    RequestRedirectCall = 14,
    RequestAlternateCall = 15,
    RequestRouteCall = 16,
    RequestCollectDigits = 17,
    RequestSendDTMF = 18,
    RequestSetForward = 19,
    RequestCancelForward = 20,
    RequestSetDNDOn = 21,
    RequestSetDNDOff = 22,
    RequestSetUserData = 23,
    RequestGetUserData = 24,
    RequestQueryDevice = 25,
    RequestQueryCall = 26,
    RequestAgentLogin = 27,
    RequestAgentLogout = 28,
    RequestGetPrivateData = 29,
    RequestSetPrivateData = 30,
    RequestAttachUserData = 31,
    RequestAgentSetReady = 32,
    RequestAgentSetNotReady = 33,
    RequestReconnectCall = 34,
};

// The numbers have gaps, such as 3, 4 and 17 to 20, so they do not suit a dense table index.
// EventError is 0, so a default CCtiEvent has that type.
enum EventType : int {
    EventError = 0,
    EventCTILinkConnected = 1,
    EventCTILinkDisconnected = 2,
    EventRegistered = 5,
    EventUnregistered = 6,
    EventAlerting = 7,
    EventConnected = 8,
    EventInitiated = 9,
    EventCleared = 10,
    EventHeld = 11,
    EventRetrieved = 12,
    EventQueued = 13,
    EventOnHook = 14,
    EventOffHook = 15,
    EventDestinationBusy = 16,
    EventPartyChanged = 21,
    EventAgentLogon = 23,
    EventAgentLogoff = 24,
    EventAgentReady = 26,
    EventAgentNotReady = 27,
    EventServerConnected = 28,
    EventServerDisconnected = 29,
    EventPrivateData = 30,
    EventDeviceList = 31,
    EventDiverted = 33,
};

enum CallType : int {
    CallTypeUnknown = 0,
    CallTypeInternal = 1,
    CallTypeInbound = 2,
    CallTypeOutbound = 3,
    CallTypeConsult = 4,
};

enum Role : int {
    RoleUnknown = 0,
    Origination = 1,
    Destination = 2,
    ConferenceMember = 3,
};

// DecodeEvent reads the cause at offset 23; a body of 18 to 23 bytes ends before it and so gives
// UnknownReason.
enum Cause : int {
    UnknownReason = 0,
    Transferred = 1,
    Conferenced = 2,
    Abandoned = 3,
    NoAnswer = 4,
    Redirected = 6,
    Forwarded = 7,
    Pickup = 8,
};

// A separate numbering from MessageClass: 9 is MessageConnect here but ClassDisconnect there, so
// the two must not be compared.
enum MessageKind : int {
    MessageEvent = 2,
    MessageConnect = 9,
};

// One decoded event; a plain value.
struct CCtiEvent {
    std::int32_t m_nRequestId = 0;
    // Kept as a plain integer, so a code that EventType does not list still gets through decoding
    // unchanged.
    std::int32_t m_nType = 0;
    std::int32_t m_tTimestamp = 0;
    std::int32_t m_nError = 0;
    std::int32_t m_nCallType = 0;
    std::int32_t m_nRole = 0;
    std::int32_t m_nCallId = 0;
    // The wire's 32 bits are read as signed: 0xFFFFFFFF becomes -1. The request methods take
    // connection ids in the same type.
    std::int32_t m_nConnId = 0;
    std::int32_t m_nPrevConnId = 0;
    std::int32_t m_nCause = 0;
    // From here to m_strAgentId the texts follow the wire order, each behind a one-byte length. A
    // length of 5 with 3 bytes left gives those 3 and two NULs.
    std::string m_strDN;
    std::string m_strOtherDN;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strDigits;
    std::string m_strAgentId;
    // Has a two-byte length, so it can be longer than the texts above.
    std::string m_strUserData;
    // Takes the rest of the body, whatever non-zero length precedes it.
    std::string m_strNWCallId;

    // Compares the timestamp and request id too, so the same news sent twice can differ.
    friend bool operator==(const CCtiEvent&, const CCtiEvent&) = default;
};

// What the main thread receives: an event, or the news that the connection was made.
struct CCtiMessage {
    std::int32_t m_nKind = MessageEvent;
    CCtiEvent m_event;
};

}  // namespace kova
