// Control of the line by other programs on the desktop: what they may ask (dial, answer, hang
// up, the line's state), and what they hear of the extension's calls. Main thread only.
#pragma once

#include <string>

namespace kova {

// Why a request was not sent, or was sent and failed; Sent when the server took it.
enum class CallControlOutcome {
    Sent,
    NotReady,            // not connected, or no extension registered
    InvalidDestination,  // empty, too long or with control characters: nothing sent
    Failed,              // sent, and refused or unanswered
};

struct CCallControlResult {
    CallControlOutcome m_outcome = CallControlOutcome::Sent;
    std::string m_strText;  // what the agent would be told; empty when sent
};

// Where the line stands, as another program is told.
enum class LineStanding { NotConnected, Connected, Registered };

class ICallControl {
  public:
    virtual ~ICallControl() = default;
    // Each request goes out for the registered extension, after the softphone's own checks.
    // A checked number is dialled as the softphone's "&Dial" does: Sent once it is handed
    // there; a failure of the request itself is logged, as the softphone's are.
    virtual CCallControlResult Dial(const std::string& destination) = 0;
    virtual CCallControlResult Answer() = 0;
    virtual CCallControlResult Hangup() = 0;
    // The registered extension, empty while none is.
    virtual std::string RegisteredExtension() const = 0;
    virtual LineStanding Standing() const = 0;
};

// A call's data as its event carried it, the texts exactly as received (not checked as UTF-8).
struct CCallNotice {
    std::string m_strThisDN;
    std::string m_strOtherDN;
    std::string m_strCallerId;
    std::string m_strCalledId;
    std::string m_strUserData;
    std::string m_strAgentId;
    std::string m_strDigits;
    std::string m_strNWCallId;
    std::string m_strCallId;     // signed decimal
    std::string m_strConnId;     // signed decimal
    std::string m_strRole;       // the call-information line's name of this device's role
    std::string m_strTimeStamp;  // the event's time, DD/MM/YYYY HH:MM:SS local time
};

// Told of the extension's calls as their events are handled.
class ICallEventListener {
  public:
    virtual ~ICallEventListener() = default;
    virtual void OnCallRinging(const CCallNotice& call) = 0;
    virtual void OnCallAnswered(const CCallNotice& call) = 0;
    // Cleared, or diverted away from this extension.
    virtual void OnCallEnded(const CCallNotice& call) = 0;
};

}  // namespace kova
