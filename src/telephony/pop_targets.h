// Where the event handling sends a call event it pops: Remedy User, the web client or the
// small pop window, and the softphone's event list. The pop and shell layers implement them.
#pragma once

#include <string>

#include "link/cti_message.h"

namespace kova {

// The full pop into Remedy User and what it remembers of the current call.
class IRemedyPop {
  public:
    virtual ~IRemedyPop() = default;
    // state is a PopState; role is the role code of the event's own device.
    virtual int PostToRemedy(int state, const std::string& dn, const std::string& callId,
                             const std::string& callerId, const std::string& calledId,
                             const std::string& timeStamp, const std::string& userData,
                             const std::string& agentId, int role, const std::string& digits,
                             const std::string& nwCallId) = 0;
    // Posts an ended call's call-information line into the configured field.
    virtual int PostCallInfoThick(const std::string& line) = 0;
    // Empties m_strEntryId: no call is in progress any more, so its saved form is not reused.
    virtual void ForgetEntryId() = 0;
};

// The pop into a web form, and the parts of its state that the event handling resets.
class IWebPop {
  public:
    virtual ~IWebPop() = default;
    virtual void PostToRemedyThin(int state, const std::string& dn, const std::string& callId,
                                  const std::string& callerId, const std::string& calledId,
                                  const std::string& timeStamp, const std::string& userData,
                                  const std::string& agentId, const std::string& digits) = 0;
    // Before alerting and connected: starts a new pop when the web client is selected.
    virtual void SetThinClientStaging() = 0;
    // At the start of every handled message: m_nThinRetryCount to 0, m_bFirstPageSeen off.
    virtual void ResetForNextEvent() = 0;
    // The line was unregistered: stop the browser's events and release it when one is held;
    // m_ThinEventstage to StageEventNotStarted, m_nThinRetryCount to 0. The caller writes the
    // log line that announces the stage.
    virtual void ResetForUnregistered() = 0;
    // The tray's Change User: empties the web client's AR System user name and password, so
    // that its next login asks for them.
    virtual void ChangeUser() = 0;
};

// The small pop window: the call's values for a later full pop, and its visibility.
class IPopWindow {
  public:
    virtual ~IPopWindow() = default;
    virtual void SetState(int minipopState) = 0;  // m_nState: 0, 1 or 2
    virtual void SetCallId(const std::string& text) = 0;
    virtual void SetCallerId(const std::string& text) = 0;
    virtual void SetCalledId(const std::string& text) = 0;
    virtual void SetTimeStamp(const std::string& text) = 0;
    virtual void SetUserData(const std::string& text) = 0;
    virtual void SetAgentId(const std::string& text) = 0;
    virtual void SetDigits(const std::string& text) = 0;
    virtual void SetRole(int role) = 0;                     // m_nRole
    virtual void SetNWCallId(const std::string& text) = 0;  // m_strNWCallId
    virtual void SetText(const std::string& text) = 0;      // m_strText, what it shows
    // Creates the window when none exists, then shows it.
    virtual void Show() = 0;
    // Hides the window when one exists.
    virtual void Hide() = 0;
};

// The softphone window's event list.
class ISoftphoneEventSink {
  public:
    virtual ~ISoftphoneEventSink() = default;
    virtual bool IsSoftphoneOpen() const = 0;
    virtual void AddEvent(const CCtiMessage& message) = 0;
};

}  // namespace kova
