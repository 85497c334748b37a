// The simulator's buttons: the call id fixed at the first event, one connection id per call,
// and each made-up event handed to the event handling before the button returns.
#include "shell/simulator.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <string>

namespace kova {

std::int32_t SimulatorNumber(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    std::int32_t number = 0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), number);
    (void)end;
    return error == std::errc() ? number : 0;
}

CSimulator::~CSimulator() {
    if (m_bOpen) {
        m_bOpen = false;
        m_view.CloseWindow();
    }
}

void CSimulator::Open() {
    if (m_bOpen) {
        return;
    }
    m_nSimCallId = 0;
    m_nSimConnId = 0;
    // Open before the view is: a view may close it from inside OpenWindow.
    m_bOpen = true;
    m_view.OpenWindow(*this);
}

void CSimulator::OnSimulatorButton(int buttonId) {
    if (!m_bOpen) {
        return;
    }
    switch (buttonId) {
        case SimulatorRing:
        case SimulatorAnswer:
            if (m_nSimConnId == 0) {
                m_nSimConnId = 1;
            }
            MakeEvent(buttonId == SimulatorRing ? EventAlerting : EventConnected, m_nSimConnId);
            break;
        case SimulatorHangup:
            if (m_nSimConnId == 0) {
                m_boxes.ShowBox("", "Please press Ring or answer before Hangup", BoxIcon::None,
                                BoxButtons::Ok);
                return;
            }
            MakeEvent(EventCleared, m_nSimConnId);
            // The next call gets a connection id of its own.
            m_nSimConnId =
                m_nSimConnId == std::numeric_limits<std::int32_t>::max() ? 1 : m_nSimConnId + 1;
            break;
        case SimulatorClose:
            OnClose();
            break;
        default:
            break;
    }
}

void CSimulator::OnClose() {
    m_bOpen = false;
    m_view.CloseWindow();
}

std::int32_t CSimulator::CallId() {
    if (m_nSimCallId == 0) {
        const std::int32_t typed = SimulatorNumber(m_view.FieldText(SimulatorCallId));
        m_nSimCallId = typed != 0 ? typed : m_nSimCallId + 1;
    }
    return m_nSimCallId;
}

void CSimulator::MakeEvent(int type, std::int32_t connId) {
    CCtiMessage message;
    message.m_nKind = MessageEvent;
    CCtiEvent& event = message.m_event;
    event.m_nType = type;
    event.m_tTimestamp = static_cast<std::int32_t>(std::time(nullptr));
    event.m_nCallType = CallTypeInbound;
    event.m_nRole = Destination;
    event.m_nCallId = CallId();
    event.m_nConnId = connId;
    const std::string callerId = m_view.FieldText(SimulatorCallerId);
    const std::string calledId = m_view.FieldText(SimulatorCalledId);
    event.m_strDN = calledId;
    event.m_strOtherDN = callerId;
    event.m_strCallerId = callerId;
    event.m_strCalledId = calledId;
    event.m_strUserData = m_view.FieldText(SimulatorUserData);
    event.m_strAgentId = m_view.FieldText(SimulatorAgentId);
    event.m_strDigits = m_view.FieldText(SimulatorDigits);
    // Straight into the event handling, on this thread; the message dies when it returns.
    if (m_handler) {
        m_handler(message);
    }
}

}  // namespace kova
