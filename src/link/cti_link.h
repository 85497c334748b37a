// ICtiLink: what the client asks of its link to the telephony server. The link engine
// implements it; the telephony layer is written and tested against it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "link/cti_message.h"
#include "link/cti_request.h"

namespace kova {

class ICtiLink {
  public:
    // Runs on the main thread for every message; the message must not be kept.
    using Callback = std::function<void(const CCtiMessage& message)>;

    virtual ~ICtiLink() = default;

    // 0 once connected within timeoutMs, -1 otherwise.
    virtual int Connect(const std::string& hostName, const std::string& port, Callback callback,
                        std::uint32_t timeoutMs) = 0;
    // True when the disconnect notice went out whole; no wait.
    virtual bool SendDisconnect() = 0;

    // Sends a built request and waits for its answer: the request id (also after a time-out),
    // minus the server's error code when it refused, or -1 when nothing could be sent.
    virtual int SendRequest(const CRequest& request, std::uint32_t timeoutMs) = 0;

    // The named requests: each builds its request and sends it, or returns -1 without sending
    // when a parameter broke its rules.
    int RequestRegister(const std::string& device, std::uint32_t timeoutMs);
    int RequestUnregister(const std::string& device, std::uint32_t timeoutMs);
    int RequestMakeCall(const std::string& device, const std::string& destination,
                        const std::string& userData, std::uint32_t timeoutMs);
    int RequestClearCall(const std::string& device, std::int32_t connId, std::uint32_t timeoutMs);
    int RequestAnswerCall(const std::string& device, std::int32_t connId, std::uint32_t timeoutMs);
    int RequestListDevices(std::uint32_t timeoutMs);
    int RequestHoldCall(const std::string& device, std::int32_t connId, std::uint32_t timeoutMs);
    int RequestRetrieveCall(const std::string& device, std::int32_t connId,
                            std::uint32_t timeoutMs);
    int RequestInitiateTransfer(const std::string& device, const std::string& destination,
                                std::int32_t connId, const std::string& userData,
                                std::uint32_t timeoutMs);
    int RequestCompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                std::int32_t consultConnId, std::uint32_t timeoutMs);
    int RequestInitiateConference(const std::string& device, const std::string& destination,
                                  std::int32_t connId, const std::string& userData,
                                  std::uint32_t timeoutMs);
    int RequestCompleteConference(const std::string& device, std::int32_t heldConnId,
                                  std::int32_t consultConnId, std::uint32_t timeoutMs);
    int RequestSingleStepTransfer(const std::string& device, const std::string& destination,
                                  std::int32_t connId, const std::string& userData,
                                  std::uint32_t timeoutMs);
    int RequestRedirectCall(const std::string& device, const std::string& destination,
                            std::int32_t connId, std::uint32_t timeoutMs);
    int RequestSetForward(const std::string& device, const std::string& destination,
                          std::int32_t forwardType, std::uint32_t timeoutMs);
    int RequestCancelForward(const std::string& device, std::int32_t forwardType,
                             std::uint32_t timeoutMs);
    int RequestGetPrivateData(const std::string& section, const std::string& key,
                              std::uint32_t timeoutMs);
    int RequestAttachUserData(const std::string& device, std::int32_t connId,
                              const std::string& userData, std::uint32_t timeoutMs);
    int RequestReconnectCall(const std::string& device, std::int32_t connId,
                             std::int32_t secondConnId, std::uint32_t timeoutMs);

  private:
    int SendBuilt(const std::optional<CRequest>& request, std::uint32_t timeoutMs);
};

}  // namespace kova
