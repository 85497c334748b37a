// FakeCtiLink: an ICtiLink that records every request with its arguments and answers from a
// script, so presenters can be tested without a socket. Thread-safe (the command queue sends
// from the timer thread).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "link/cti_link.h"

namespace kova::test {

struct RecordedRequest {
    int m_nType = -1;                 // RequestType, or -1 for Connect and -2 for SendDisconnect
    std::vector<std::string> m_args;  // texts as given, numbers in decimal, time-out last

    friend bool operator==(const RecordedRequest&, const RecordedRequest&) = default;
};

class FakeCtiLink : public ICtiLink {
  public:
    static constexpr int kConnect = -1;
    static constexpr int kDisconnect = -2;

    // Results: Connect answers connectResult (0 by default); every request of a scripted type
    // answers its script, others a fresh id counting from 1.
    void SetConnectResult(int result);
    void SetResult(int requestType, int result);
    void SetDisconnectResult(bool sent);

    std::vector<RecordedRequest> Requests() const;
    // Requests of one type, in order.
    std::vector<RecordedRequest> RequestsOf(int requestType) const;
    void ClearRequests();

    // What the last Connect registered, so a test can deliver messages as the engine would.
    Callback GetCallback() const;
    void* GetUserValue() const;
    void Deliver(const CCtiMessage& message) const;

    int Connect(const std::string& hostName, const std::string& port, Callback callback,
                void* userValue, std::uint32_t timeoutMs) override;
    bool SendDisconnect() override;
    int RequestRegister(const std::string& device, std::uint32_t timeoutMs) override;
    int RequestUnregister(const std::string& device, std::uint32_t timeoutMs) override;
    int RequestMakeCall(const std::string& device, const std::string& destination,
                        const std::string& userData, std::uint32_t timeoutMs) override;
    int RequestClearCall(const std::string& device, std::int32_t connId,
                         std::uint32_t timeoutMs) override;
    int RequestAnswerCall(const std::string& device, std::int32_t connId,
                          std::uint32_t timeoutMs) override;
    int RequestListDevices(std::uint32_t timeoutMs) override;
    int RequestHoldCall(const std::string& device, std::int32_t connId,
                        std::uint32_t timeoutMs) override;
    int RequestRetrieveCall(const std::string& device, std::int32_t connId,
                            std::uint32_t timeoutMs) override;
    int RequestInitiateTransfer(const std::string& device, const std::string& destination,
                                std::int32_t connId, const std::string& userData,
                                std::uint32_t timeoutMs) override;
    int RequestCompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                std::int32_t consultConnId, std::uint32_t timeoutMs) override;
    int RequestInitiateConference(const std::string& device, const std::string& destination,
                                  std::int32_t connId, const std::string& userData,
                                  std::uint32_t timeoutMs) override;
    int RequestCompleteConference(const std::string& device, std::int32_t heldConnId,
                                  std::int32_t consultConnId, std::uint32_t timeoutMs) override;
    int RequestSingleStepTransfer(const std::string& device, const std::string& destination,
                                  std::int32_t connId, const std::string& userData,
                                  std::uint32_t timeoutMs) override;
    int RequestRedirectCall(const std::string& device, const std::string& destination,
                            std::int32_t connId, std::uint32_t timeoutMs) override;
    int RequestSetForward(const std::string& device, const std::string& destination,
                          std::int32_t forwardType, std::uint32_t timeoutMs) override;
    int RequestCancelForward(const std::string& device, std::int32_t forwardType,
                             std::uint32_t timeoutMs) override;
    int RequestGetPrivateData(const std::string& section, const std::string& key,
                              std::uint32_t timeoutMs) override;
    int RequestAttachUserData(const std::string& device, std::int32_t connId,
                              const std::string& userData, std::uint32_t timeoutMs) override;
    int RequestReconnectCall(const std::string& device, std::int32_t connId,
                             std::int32_t secondConnId, std::uint32_t timeoutMs) override;

  private:
    int Record(int type, std::vector<std::string> args);

    mutable std::mutex m_lock;
    std::vector<RecordedRequest> m_requests;
    std::map<int, int> m_results;
    int m_nConnectResult = 0;
    bool m_bDisconnectSent = true;
    int m_nNextId = 1;
    Callback m_callback;
    void* m_pUserValue = nullptr;
};

}  // namespace kova::test
