// What another program hears of a call event: the event's data as a notice, and which events
// ring, answer or end a call.
#pragma once

#include "link/cti_message.h"
#include "ports/call_control.h"

namespace kova {

CCallNotice CallNoticeOf(const CCtiEvent& event);

// Alerting rings, Connected answers, Cleared and Diverted end; other events tell nothing.
void TellCallListener(ICallEventListener& listener, const CCtiEvent& event);

}  // namespace kova
