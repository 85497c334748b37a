// Where the event handling sends a call event it pops: Remedy User, the web client or the
// small pop window, and the softphone's event list. The pop and shell layers implement them.
#pragma once

#include <string>

#include "link/cti_message.h"
#include "telephony/pop_call.h"

namespace kova {

// The full pop into Remedy User and what it remembers of the current call.
class IRemedyPop {
  public:
    virtual ~IRemedyPop() = default;
    // call.m_nState is a PopState.
    virtual int PostToRemedy(const CPopCall& call) = 0;
    // Posts an ended call's call-information line into the configured field.
    virtual int PostCallInfoThick(const std::string& line) = 0;
    // Empties m_strEntryId: no call is in progress any more, so its saved form is not reused.
    virtual void ForgetEntryId() = 0;
};

// The pop into a web form, and the parts of its state that the event handling resets.
class IWebPop {
  public:
    virtual ~IWebPop() = default;
    // The web form has no field for the role or the network call id.
    virtual void PostToRemedyThin(const CPopCall& call) = 0;
    // Before alerting and connected: starts a new pop when the web client is selected.
    virtual void SetThinClientStaging() = 0;
    // At the start of every handled message: m_nThinRetryCount to 0, m_bFirstPageSeen off,
    // and a pop that is writing or waiting to write stops, its timers with it.
    virtual void ResetForNextEvent() = 0;
    // The line was unregistered: stop the browser's events and release it when one is held;
    // the pop's timers stop, m_ThinEventstage to StageEventNotStarted, m_nThinRetryCount to 0.
    // The caller writes the log line that announces the stage.
    virtual void ResetForUnregistered() = 0;
    // The tray's Change User: empties the web client's AR System user name and password, so
    // that its next login asks for them.
    virtual void ChangeUser() = 0;
    // Exit: the pop in progress stops at once, its timers with it; no later load of the page
    // starts it again.
    virtual void StopPop() = 0;
};

// The small pop window: the call's values for a later full pop, and its visibility.
class IPopWindow {
  public:
    virtual ~IPopWindow() = default;
    // The values a click pops, m_nState its minipop state (0, 1 or 2); an absent value keeps
    // what an earlier event left.
    virtual void SetCall(const CPopCall& call) = 0;
    virtual void SetText(const std::string& text) = 0;  // m_strText, what it shows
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
