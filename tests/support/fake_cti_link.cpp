// Recording ICtiLink for presenter tests.
#include "support/fake_cti_link.h"

#include <utility>

namespace kova::test {
namespace {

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

void* FakeCtiLink::GetUserValue() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pUserValue;
}

void FakeCtiLink::Deliver(const CCtiMessage& message) const {
    Callback callback = GetCallback();
    if (callback) {
        callback(GetUserValue(), &message);
    }
}

int FakeCtiLink::Record(int type, std::vector<std::string> args) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(RecordedRequest{type, std::move(args)});
    if (const auto scripted = m_results.find(type); scripted != m_results.end()) {
        return scripted->second;
    }
    return m_nNextId++;
}

int FakeCtiLink::Connect(const std::string& hostName, const std::string& port, Callback callback,
                         void* userValue, std::uint32_t timeoutMs) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_callback = std::move(callback);
    m_pUserValue = userValue;
    m_requests.push_back(RecordedRequest{kConnect, {hostName, port, Num(timeoutMs)}});
    return m_nConnectResult;
}

bool FakeCtiLink::SendDisconnect() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(RecordedRequest{kDisconnect, {}});
    return m_bDisconnectSent;
}

int FakeCtiLink::RequestRegister(const std::string& device, std::uint32_t timeoutMs) {
    return Record(kova::RequestRegister, {device, Num(timeoutMs)});
}

int FakeCtiLink::RequestUnregister(const std::string& device, std::uint32_t timeoutMs) {
    return Record(kova::RequestUnregister, {device, Num(timeoutMs)});
}

int FakeCtiLink::RequestMakeCall(const std::string& device, const std::string& destination,
                                 const std::string& userData, std::uint32_t timeoutMs) {
    return Record(kova::RequestMakeCall, {device, destination, userData, Num(timeoutMs)});
}

int FakeCtiLink::RequestClearCall(const std::string& device, std::int32_t connId,
                                  std::uint32_t timeoutMs) {
    return Record(kova::RequestClearCall, {device, Num(connId), Num(timeoutMs)});
}

int FakeCtiLink::RequestAnswerCall(const std::string& device, std::int32_t connId,
                                   std::uint32_t timeoutMs) {
    return Record(kova::RequestAnswerCall, {device, Num(connId), Num(timeoutMs)});
}

int FakeCtiLink::RequestListDevices(std::uint32_t timeoutMs) {
    return Record(kova::RequestListDevices, {Num(timeoutMs)});
}

int FakeCtiLink::RequestHoldCall(const std::string& device, std::int32_t connId,
                                 std::uint32_t timeoutMs) {
    return Record(kova::RequestHoldCall, {device, Num(connId), Num(timeoutMs)});
}

int FakeCtiLink::RequestRetrieveCall(const std::string& device, std::int32_t connId,
                                     std::uint32_t timeoutMs) {
    return Record(kova::RequestRetrieveCall, {device, Num(connId), Num(timeoutMs)});
}

int FakeCtiLink::RequestInitiateTransfer(const std::string& device, const std::string& destination,
                                         std::int32_t connId, const std::string& userData,
                                         std::uint32_t timeoutMs) {
    return Record(kova::RequestInitiateTransfer,
                  {device, destination, Num(connId), userData, Num(timeoutMs)});
}

int FakeCtiLink::RequestCompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                         std::int32_t consultConnId, std::uint32_t timeoutMs) {
    return Record(kova::RequestCompleteTransfer,
                  {device, Num(heldConnId), Num(consultConnId), Num(timeoutMs)});
}

int FakeCtiLink::RequestInitiateConference(const std::string& device,
                                           const std::string& destination, std::int32_t connId,
                                           const std::string& userData, std::uint32_t timeoutMs) {
    return Record(kova::RequestInitiateConference,
                  {device, destination, Num(connId), userData, Num(timeoutMs)});
}

int FakeCtiLink::RequestCompleteConference(const std::string& device, std::int32_t heldConnId,
                                           std::int32_t consultConnId, std::uint32_t timeoutMs) {
    return Record(kova::RequestCompleteConference,
                  {device, Num(heldConnId), Num(consultConnId), Num(timeoutMs)});
}

int FakeCtiLink::RequestSingleStepTransfer(const std::string& device,
                                           const std::string& destination, std::int32_t connId,
                                           const std::string& userData, std::uint32_t timeoutMs) {
    return Record(kova::RequestSingleStepTransfer,
                  {device, destination, Num(connId), userData, Num(timeoutMs)});
}

int FakeCtiLink::RequestRedirectCall(const std::string& device, const std::string& destination,
                                     std::int32_t connId, std::uint32_t timeoutMs) {
    return Record(kova::RequestRedirectCall, {device, destination, Num(connId), Num(timeoutMs)});
}

int FakeCtiLink::RequestSetForward(const std::string& device, const std::string& destination,
                                   std::int32_t forwardType, std::uint32_t timeoutMs) {
    return Record(kova::RequestSetForward, {device, destination, Num(forwardType), Num(timeoutMs)});
}

int FakeCtiLink::RequestCancelForward(const std::string& device, std::int32_t forwardType,
                                      std::uint32_t timeoutMs) {
    return Record(kova::RequestCancelForward, {device, Num(forwardType), Num(timeoutMs)});
}

int FakeCtiLink::RequestGetPrivateData(const std::string& section, const std::string& key,
                                       std::uint32_t timeoutMs) {
    return Record(kova::RequestGetPrivateData, {section, key, Num(timeoutMs)});
}

int FakeCtiLink::RequestAttachUserData(const std::string& device, std::int32_t connId,
                                       const std::string& userData, std::uint32_t timeoutMs) {
    return Record(kova::RequestAttachUserData, {device, Num(connId), userData, Num(timeoutMs)});
}

int FakeCtiLink::RequestReconnectCall(const std::string& device, std::int32_t connId,
                                      std::int32_t secondConnId, std::uint32_t timeoutMs) {
    return Record(kova::RequestReconnectCall,
                  {device, Num(connId), Num(secondConnId), Num(timeoutMs)});
}

}  // namespace kova::test
