// FakeCtiLink: an ICtiLink that records every request value it is given and answers from a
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
    int m_nType = -1;  // RequestType, or -1 for Connect and -2 for SendDisconnect
    // The request's parameters as built (numbers in decimal, user data left out when empty),
    // then the time-out; host, port and time-out for Connect.
    std::vector<std::string> m_args;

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
    void Deliver(const CCtiMessage& message) const;

    int Connect(const std::string& hostName, const std::string& port, Callback callback,
                std::uint32_t timeoutMs) override;
    bool SendDisconnect() override;
    int SendRequest(const CRequest& request, std::uint32_t timeoutMs) override;

  private:
    mutable std::mutex m_lock;
    std::vector<RecordedRequest> m_requests;
    std::map<int, int> m_results;
    int m_nConnectResult = 0;
    bool m_bDisconnectSent = true;
    int m_nNextId = 1;
    Callback m_callback;
};

}  // namespace kova::test
