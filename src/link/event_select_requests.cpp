// The link engine's requests: sending a frame whole, waiting for its answer, the disconnect
// notice and one operation per request the client sends.
#include <string>

#include "foundation/diagnostic_log.h"
#include "link/event_select.h"
#include "link/link_socket.h"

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

int CEventSelect::SendRequest(const std::optional<CRequest>& request, std::uint32_t timeoutMs) {
    if (!request) {
        return -1;
    }
    // Without a socket nothing can be sent, so nothing can have succeeded.
    const ConnectionPtr connection = CurrentConnection();
    if (!connection) {
        return -1;
    }
    const auto record = m_pending.Add(request->m_nType);
    if (!SendFrame(connection, EncodeRequest(record->m_nRequestId, *request), timeoutMs)) {
        m_pending.Remove(record);
        return -1;
    }
    return ProcessAsyncRequest(record->m_nRequestId, request->m_nType, timeoutMs);
}

int CEventSelect::ProcessAsyncRequest(std::uint16_t requestId, int requestType,
                                      std::uint32_t timeoutMs) {
    CWaitOutcome outcome;
    {
        // The answer may be behind a full backlog: the reader reads on meanwhile, within
        // its allowance.
        const CMessageBacklog::CRequestWait waiting(*m_backlog);
        outcome = m_pending.Wait(requestId, requestType, std::chrono::milliseconds(timeoutMs));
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

int CEventSelect::RequestRegister(const std::string& device, std::uint32_t timeoutMs) {
    return SendRequest(RegisterRequest(device), timeoutMs);
}

int CEventSelect::RequestUnregister(const std::string& device, std::uint32_t timeoutMs) {
    return SendRequest(UnregisterRequest(device), timeoutMs);
}

int CEventSelect::RequestMakeCall(const std::string& device, const std::string& destination,
                                  const std::string& userData, std::uint32_t timeoutMs) {
    return SendRequest(MakeCallRequest(device, destination, userData), timeoutMs);
}

int CEventSelect::RequestClearCall(const std::string& device, std::int32_t connId,
                                   std::uint32_t timeoutMs) {
    return SendRequest(ClearCallRequest(device, connId), timeoutMs);
}

int CEventSelect::RequestAnswerCall(const std::string& device, std::int32_t connId,
                                    std::uint32_t timeoutMs) {
    return SendRequest(AnswerCallRequest(device, connId), timeoutMs);
}

int CEventSelect::RequestListDevices(std::uint32_t timeoutMs) {
    return SendRequest(ListDevicesRequest(), timeoutMs);
}

int CEventSelect::RequestHoldCall(const std::string& device, std::int32_t connId,
                                  std::uint32_t timeoutMs) {
    return SendRequest(HoldCallRequest(device, connId), timeoutMs);
}

int CEventSelect::RequestRetrieveCall(const std::string& device, std::int32_t connId,
                                      std::uint32_t timeoutMs) {
    return SendRequest(RetrieveCallRequest(device, connId), timeoutMs);
}

int CEventSelect::RequestInitiateTransfer(const std::string& device, const std::string& destination,
                                          std::int32_t connId, const std::string& userData,
                                          std::uint32_t timeoutMs) {
    return SendRequest(InitiateTransferRequest(device, destination, connId, userData), timeoutMs);
}

int CEventSelect::RequestCompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                          std::int32_t consultConnId, std::uint32_t timeoutMs) {
    return SendRequest(CompleteTransferRequest(device, heldConnId, consultConnId), timeoutMs);
}

int CEventSelect::RequestInitiateConference(const std::string& device,
                                            const std::string& destination, std::int32_t connId,
                                            const std::string& userData, std::uint32_t timeoutMs) {
    return SendRequest(InitiateConferenceRequest(device, destination, connId, userData), timeoutMs);
}

int CEventSelect::RequestCompleteConference(const std::string& device, std::int32_t heldConnId,
                                            std::int32_t consultConnId, std::uint32_t timeoutMs) {
    return SendRequest(CompleteConferenceRequest(device, heldConnId, consultConnId), timeoutMs);
}

int CEventSelect::RequestSingleStepTransfer(const std::string& device,
                                            const std::string& destination, std::int32_t connId,
                                            const std::string& userData, std::uint32_t timeoutMs) {
    return SendRequest(SingleStepTransferRequest(device, destination, connId, userData), timeoutMs);
}

int CEventSelect::RequestRedirectCall(const std::string& device, const std::string& destination,
                                      std::int32_t connId, std::uint32_t timeoutMs) {
    return SendRequest(RedirectCallRequest(device, destination, connId), timeoutMs);
}

int CEventSelect::RequestSetForward(const std::string& device, const std::string& destination,
                                    std::int32_t forwardType, std::uint32_t timeoutMs) {
    return SendRequest(SetForwardRequest(device, destination, forwardType), timeoutMs);
}

int CEventSelect::RequestCancelForward(const std::string& device, std::int32_t forwardType,
                                       std::uint32_t timeoutMs) {
    return SendRequest(CancelForwardRequest(device, forwardType), timeoutMs);
}

int CEventSelect::RequestGetPrivateData(const std::string& section, const std::string& key,
                                        std::uint32_t timeoutMs) {
    return SendRequest(GetPrivateDataRequest(section, key), timeoutMs);
}

int CEventSelect::RequestAttachUserData(const std::string& device, std::int32_t connId,
                                        const std::string& userData, std::uint32_t timeoutMs) {
    return SendRequest(AttachUserDataRequest(device, connId, userData), timeoutMs);
}

int CEventSelect::RequestReconnectCall(const std::string& device, std::int32_t connId,
                                       std::int32_t secondConnId, std::uint32_t timeoutMs) {
    return SendRequest(ReconnectCallRequest(device, connId, secondConnId), timeoutMs);
}

}  // namespace kova
