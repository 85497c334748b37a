// The softphone's view of the line while it is open: each event's name in the status line,
// the Dial/Hangup label that follows it, the user data line and the "Calls" rows. Rows match
// a connection id only when they are exactly its text: a row "12" is not the call 123.
#include "telephony/softphone.h"

#include <string>

namespace kova {
namespace {

// The name shown for each event the softphone knows; nullptr for the rest.
const char* EventName(int type) {
    switch (type) {
        case EventError:
            return "Error";
        case EventRegistered:
            return "Registered";
        case EventUnregistered:
            return "Unregistered";
        case EventAlerting:
            return "Alerting";
        case EventConnected:
            return "Connected";
        case EventInitiated:
            return "Initiated";
        case EventCleared:
            return "Cleared";
        case EventDiverted:
            return "Diverted";
        case EventHeld:
            return "Held";
        case EventRetrieved:
            return "Retrieved";
        case EventDestinationBusy:
            return "Busy";
        case EventPartyChanged:
            return "PartyChanged";
        default:
            return nullptr;
    }
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void CSoftphone::AddEvent(const CCtiMessage& message) {
    if (!m_bOpen || message.m_nKind != MessageEvent) {
        return;
    }
    const CCtiEvent& event = message.m_event;
    ISoftphoneView& view = m_ports.m_view;
    if (!event.m_strUserData.empty()) {
        view.SetUserDataLine(event.m_strUserData);
    }
    const char* name = EventName(event.m_nType);
    if (name == nullptr) {
        return;
    }
    UpdateDialButton(name);
    const std::string id = std::to_string(event.m_nConnId);
    switch (event.m_nType) {
        case EventAlerting:
        case EventInitiated:
            view.AddCallRow(id);
            break;
        case EventConnected:
            if (!HasRow(id)) {
                view.AddCallRow(id);
            }
            break;
        case EventCleared:
        case EventDiverted:
            RemoveRows(id);
            break;
        case EventPartyChanged:
            // The call goes on under its new id: neither id stays listed twice.
            RemoveRows(std::to_string(event.m_nPrevConnId));
            RemoveRows(id);
            view.AddCallRow(id);
            break;
        default:
            break;
    }
}

void CSoftphone::UpdateDialButton(const std::string& name) {
    ISoftphoneView& view = m_ports.m_view;
    view.SetStatusText(name);
    if (Contains(name, "Cleared")) {
        view.SetDialText("&Dial");
    } else if (Contains(name, "Busy") || Contains(name, "Connected") ||
               Contains(name, "Initiated") || Contains(name, "PartyChanged")) {
        view.SetDialText("&Hangup");
    } else {
        view.SetDialText("&Dial");
    }
}

std::int32_t CSoftphone::SelectedConnId() const {
    const int row = m_ports.m_view.SelectedCallRow();
    return row < 0 ? 0 : CallRowNumber(m_ports.m_view.CallRowText(row));
}

void CSoftphone::HeldAndConsult(std::int32_t& held, std::int32_t& consult) const {
    const ISoftphoneView& view = m_ports.m_view;
    if (view.CallRowCount() >= 2) {
        held = CallRowNumber(view.CallRowText(0));
        consult = CallRowNumber(view.CallRowText(1));
    } else {
        held = 0;
        consult = 0;
    }
}

void CSoftphone::RemoveRows(const std::string& id) {
    ISoftphoneView& view = m_ports.m_view;
    for (int row = view.CallRowCount() - 1; row >= 0; --row) {
        if (view.CallRowText(row) == id) {
            view.RemoveCallRow(row);
        }
    }
}

bool CSoftphone::HasRow(const std::string& id) const {
    const ISoftphoneView& view = m_ports.m_view;
    for (int row = 0; row < view.CallRowCount(); ++row) {
        if (view.CallRowText(row) == id) {
            return true;
        }
    }
    return false;
}

}  // namespace kova
