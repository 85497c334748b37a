// Requests from another program: refused with the softphone's texts when the line is not
// ready, a destination refused unless it passes the checks for numbers from outside.
#include "telephony/call_control.h"

#include "foundation/diagnostic_log.h"
#include "ports/softphone_view.h"
#include "telephony/dial_destination.h"
#include "telephony/softphone.h"

namespace kova {
namespace {

CCallControlResult Refused(CallControlOutcome outcome, const std::string& text) {
    AppendLog("CCallControl. Request refused: " + text);
    return CCallControlResult{outcome, text};
}

}  // namespace

CCallControlResult CCallControl::Dial(const std::string& destination) {
    if (!IsReady()) {
        return Refused(CallControlOutcome::NotReady, SoftphoneNotReadyText(SoftphoneDial));
    }
    const CDialDestination checked = CheckDialDestination(destination);
    if (!checked.m_strNumber) {
        return Refused(CallControlOutcome::InvalidDestination, checked.m_strRefusal);
    }
    // The softphone logs a failed request; the events that follow tell the rest.
    m_dial(*checked.m_strNumber);
    return CCallControlResult{};
}

CCallControlResult CCallControl::Answer() {
    if (!IsReady()) {
        return Refused(CallControlOutcome::NotReady, SoftphoneNotReadyText(SoftphoneAnswer));
    }
    return Outcome("AnswerCall",
                   m_link.RequestAnswerCall(m_line.GetRequestDN(), 0, kSoftphoneTimeoutMs));
}

CCallControlResult CCallControl::Hangup() {
    if (!IsReady()) {
        return Refused(CallControlOutcome::NotReady, SoftphoneNotReadyText(SoftphoneDial));
    }
    return Outcome("ClearCall",
                   m_link.RequestClearCall(m_line.GetRequestDN(), 0, kSoftphoneTimeoutMs));
}

std::string CCallControl::RegisteredExtension() const {
    return m_line.IsRegistered() ? m_line.GetRegisteredDN() : std::string();
}

LineStanding CCallControl::Standing() const {
    if (!m_line.IsConnected()) {
        return LineStanding::NotConnected;
    }
    return m_line.IsRegistered() ? LineStanding::Registered : LineStanding::Connected;
}

CCallControlResult CCallControl::Outcome(const char* requestName, int result) {
    if (result > 0) {
        return CCallControlResult{};
    }
    // The softphone's log line for the same failure.
    const std::string text = std::string(requestName) + " error: " + std::to_string(result);
    AppendLog(text);
    return CCallControlResult{CallControlOutcome::Failed, text};
}

}  // namespace kova
