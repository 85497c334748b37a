// Recording ICtiLink for presenter tests.
#include "support/fake_cti_link.h"

#include <utility>

namespace kova::test {
namespace {

// Records what a presenter sends over the link and answers with results the test chose. Connect,
// SendDisconnect and SendRequest append to one list, so the order across the three kinds can be
// checked, and one mutex guards that list, the scripted results and the callback. Connect also
// stores the callback, which Deliver runs to play an incoming message.
std::string Num(std::int64_t value) {
    return std::to_string(value);
}

}  // namespace

void FakeCtiLink::SetConnectResult(int result) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nConnectResult = result;
}

void FakeCtiLink::SetResult(int requestType, int result) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_results[requestType] = result;
}

void FakeCtiLink::SetDisconnectResult(bool sent) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bDisconnectSent = sent;
}

std::vector<RecordedRequest> FakeCtiLink::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

std::vector<RecordedRequest> FakeCtiLink::RequestsOf(int requestType) const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<RecordedRequest> found;
    for (const RecordedRequest& request : m_requests) {
        if (request.m_nType == requestType) {
            found.push_back(request);
        }
    }
    return found;
}

void FakeCtiLink::ClearRequests() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
}

ICtiLink::Callback FakeCtiLink::GetCallback() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_callback;
}

// Calls a copy of the callback with the lock released, on the caller's thread. The callback may
// therefore send requests, which would otherwise lock the same non-recursive mutex twice. Before
// the first Connect the message is dropped.
void FakeCtiLink::Deliver(const CCtiMessage& message) const {
    Callback callback = GetCallback();
    if (callback) {
        callback(message);
    }
}

int FakeCtiLink::Connect(const std::string& hostName, const std::string& port, Callback callback,
                         std::uint32_t timeoutMs) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Stored whatever result is scripted, so Deliver works even after a Connect that answered an
    // error.
    m_callback = std::move(callback);
    m_requests.push_back(RecordedRequest{kConnect, {hostName, port, Num(timeoutMs)}});
    return m_nConnectResult;
}

bool FakeCtiLink::SendDisconnect() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(RecordedRequest{kDisconnect, {}});
    return m_bDisconnectSent;
}

int FakeCtiLink::SendRequest(const CRequest& request, std::uint32_t timeoutMs) {
    std::vector<std::string> args = request.m_params;
    args.push_back(Num(timeoutMs));
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(RecordedRequest{request.m_nType, std::move(args)});
    // A scripted answer uses up no id: with type 5 scripted to -1, sending types 4, 5, 4 returns
    // 1, -1, 2.
    if (const auto scripted = m_results.find(request.m_nType); scripted != m_results.end()) {
        return scripted->second;
    }
    return m_nNextId++;
}

}  // namespace kova::test
