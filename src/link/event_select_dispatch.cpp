// The link engine's dispatch of received bytes: framing, the class rules, answers to waiting
// requests and events posted to the main thread.
#include "link/event_select.h"

#include <string>

#include "foundation/diagnostic_log.h"
#include "foundation/general_exception.h"

namespace kova {

void CEventSelect::ProcessData(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> guard(m_processLock);
    try {
        m_framer.AddBuffer(bytes, count);
    } catch (const CGeneralException& e) {
        AppendLog("CEventSelect.ProcessData() exception. " + e.GetText());
    } catch (...) {
        AppendLog("CEventSelect.ProcessData() unhandled exception");
    }
    // A frame that cannot be read is logged and dropped on its own: the frames behind it are
    // handled now, not held until the server happens to send more.
    while (m_framer.GetFrameCount() > 0) {
        try {
            DispatchFrame(m_framer.PopFrame());
        } catch (const CGeneralException& e) {
            AppendLog("CEventSelect.ProcessData() exception. " + e.GetText());
        } catch (...) {
            AppendLog("CEventSelect.ProcessData() unhandled exception");
        }
    }
}

void CEventSelect::DispatchFrame(const CByteArray& frame) {
    CByteArray body;
    frame.Mid(4, frame.GetSize() - 4, body);
    const int messageClass = body.GetAt(2);
    if (messageClass == ClassResponse) {
        HandleResponse(body);
    } else if (messageClass == ClassEvent) {
        HandleEvent(body);
    }
    // Other classes carry nothing for the client.
}

void CEventSelect::HandleResponse(const CByteArray& body) {
    const CResponse response = DecodeResponse(body);
    if (!m_pending.Answer(response.m_nRequestId, response.m_nRequestType, response.m_nError)) {
        AppendLog("No request found using FindRequest");
    }
}

void CEventSelect::HandleEvent(const CByteArray& body) {
    std::optional<CCtiEvent> event = DecodeEvent(body);
    if (!event) {
        return;
    }
    if (event->m_nType == EventServerConnected || event->m_nType == EventServerDisconnected) {
        // Only the link knows when it is made or lost; the server sending these is wrong.
        AppendLog("CEventSelect::HandleEvent. Dropped event type " +
                  std::to_string(event->m_nType) + " from the server: only the link makes it");
        return;
    }
    auto message = std::make_unique<CCtiMessage>();
    message->m_nKind = MessageEvent;
    message->m_event = std::move(*event);
    std::lock_guard<std::mutex> guard(m_stateLock);
    PostLocked(std::move(message));
}

}  // namespace kova
