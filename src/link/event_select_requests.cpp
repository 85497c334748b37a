// The link engine's requests: sending a built request's frame whole, waiting for its answer,
// and the disconnect notice.
#include "link/event_select.h"

#include <functional>
#include <string>
#include <thread>

#include "foundation/diagnostic_log.h"
#include "platform/link_socket.h"

namespace kova {

bool CEventSelect::SendFrame(const ConnectionPtr& connection, const CByteArray& frame,
                             std::uint32_t timeoutMs) {
    CLinkSocket::SendResult result;
    {
        std::lock_guard<std::mutex> guard(m_sendLock);
        result = connection->m_socket->SendAll(
            frame.Data(), frame.GetSize(),
            CLinkSocket::Clock::now() + std::chrono::milliseconds(timeoutMs));
    }
    if (result == CLinkSocket::SendResult::Broken) {
        OnClose(connection);
    }
    return result == CLinkSocket::SendResult::Sent;
}

int CEventSelect::SendRequest(const CRequest& request, std::uint32_t timeoutMs) {
    // Without a socket nothing can be sent, so nothing can have succeeded.
    const ConnectionPtr connection = CurrentConnection();
    if (!connection) {
        return -1;
    }
    const auto record = m_pending.Add(request.m_nType);
    if (!SendFrame(connection, EncodeRequest(record->m_nRequestId, request), timeoutMs)) {
        m_pending.Remove(record);
        return -1;
    }
    return ProcessAsyncRequest(record->m_nRequestId, request.m_nType, timeoutMs);
}

int CEventSelect::ProcessAsyncRequest(std::uint16_t requestId, int requestType,
                                      std::uint32_t timeoutMs) {
    CWaitOutcome outcome;
    {
        // The answer may be behind a full backlog: the reader reads on meanwhile, within
        // its allowance.
        const CMessageBacklog::CRequestWait waiting(*m_backlog);
        CPendingRequests::Waiter waiter;
        if (std::this_thread::get_id() == m_mainThread) {
            // The windows paint meanwhile; the command timer's thread waits plainly.
            waiter = [this](const std::function<bool()>& done, std::chrono::milliseconds bound) {
                return m_loop.WaitResponsive(done, static_cast<std::uint32_t>(bound.count()));
            };
        }
        outcome =
            m_pending.Wait(requestId, requestType, std::chrono::milliseconds(timeoutMs), waiter);
    }
    const std::string id = std::to_string(requestId);
    switch (outcome.m_kind) {
        case CWaitOutcome::Answered:
            // Negated, so that a refusal never reads as success (above 0).
            return outcome.m_nError != 0 ? -outcome.m_nError : requestId;
        case CWaitOutcome::TimedOut:
            AppendLog("CEventSelect::ProcessAsyncRequest, WaitFor timed out RequestID: " + id +
                      ", RequestType: " + RequestName(requestType));
            return requestId;
        case CWaitOutcome::LinkLost:
            return -1;
        case CWaitOutcome::NotFound:
            break;
    }
    AppendLog("CEventSelect::ProcessAsyncRequest did not find Request RID: " + id +
              ", RequestType: " + RequestName(requestType) +
              ", timeout: " + std::to_string(timeoutMs));
    return 0;
}

bool CEventSelect::SendDisconnect() {
    const ConnectionPtr connection = CurrentConnection();
    if (!connection) {
        return false;
    }
    return SendFrame(connection, EncodeDisconnect(m_pending.TakeId()), kRequestTimeoutMs);
}

}  // namespace kova
