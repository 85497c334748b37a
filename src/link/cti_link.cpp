// The link's named requests: each builds its request value and hands it to SendRequest.
#include "link/cti_link.h"

namespace kova {

// The named requests all pass through here. The optional is a temporary of the caller's return
// statement, so the reference stays valid until SendRequest has come back from its wait.
// SendRequest has -1 for "nothing could be sent" as well, so the value alone does not tell a
// broken parameter from a failed send.
int ICtiLink::SendBuilt(const std::optional<CRequest>& request, std::uint32_t timeoutMs) {
    // A request whose parameters broke their rules never reaches the link: nothing is sent
    // and no id is taken.
    return request ? SendRequest(*request, timeoutMs) : -1;
}

// A time-out still returns the request id, so a result that is not negative does not prove that
// the server answered.
int ICtiLink::RequestRegister(const std::string& device, std::uint32_t timeoutMs) {
    return SendBuilt(RegisterRequest(device), timeoutMs);
}

int ICtiLink::RequestUnregister(const std::string& device, std::uint32_t timeoutMs) {
    return SendBuilt(UnregisterRequest(device), timeoutMs);
}

// The builder judges all three texts before anything is sent: a userData of 256 bytes, one over
// the limit, yields nullopt and so -1.
int ICtiLink::RequestMakeCall(const std::string& device, const std::string& destination,
                              const std::string& userData, std::uint32_t timeoutMs) {
    return SendBuilt(MakeCallRequest(device, destination, userData), timeoutMs);
}

// The connection id travels as signed decimal text, so 42 is sent as "42" and -1 as "-1".
int ICtiLink::RequestClearCall(const std::string& device, std::int32_t connId,
                               std::uint32_t timeoutMs) {
    return SendBuilt(ClearCallRequest(device, connId), timeoutMs);
}

int ICtiLink::RequestAnswerCall(const std::string& device, std::int32_t connId,
                                std::uint32_t timeoutMs) {
    return SendBuilt(AnswerCallRequest(device, connId), timeoutMs);
}

// With no parameters there is no text to be empty or too long, yet the builder returns an optional
// like the others and takes the same path.
int ICtiLink::RequestListDevices(std::uint32_t timeoutMs) {
    return SendBuilt(ListDevicesRequest(), timeoutMs);
}

int ICtiLink::RequestHoldCall(const std::string& device, std::int32_t connId,
                              std::uint32_t timeoutMs) {
    return SendBuilt(HoldCallRequest(device, connId), timeoutMs);
}

int ICtiLink::RequestRetrieveCall(const std::string& device, std::int32_t connId,
                                  std::uint32_t timeoutMs) {
    return SendBuilt(RetrieveCallRequest(device, connId), timeoutMs);
}

// Device and destination have the same type, so swapping them compiles without a warning; keep the
// builder's order.
int ICtiLink::RequestInitiateTransfer(const std::string& device, const std::string& destination,
                                      std::int32_t connId, const std::string& userData,
                                      std::uint32_t timeoutMs) {
    return SendBuilt(InitiateTransferRequest(device, destination, connId, userData), timeoutMs);
}

// The held connection comes first and the consulting one second. Both are plain std::int32_t, so
// only the order tells them apart.
int ICtiLink::RequestCompleteTransfer(const std::string& device, std::int32_t heldConnId,
                                      std::int32_t consultConnId, std::uint32_t timeoutMs) {
    return SendBuilt(CompleteTransferRequest(device, heldConnId, consultConnId), timeoutMs);
}

int ICtiLink::RequestInitiateConference(const std::string& device, const std::string& destination,
                                        std::int32_t connId, const std::string& userData,
                                        std::uint32_t timeoutMs) {
    return SendBuilt(InitiateConferenceRequest(device, destination, connId, userData), timeoutMs);
}

int ICtiLink::RequestCompleteConference(const std::string& device, std::int32_t heldConnId,
                                        std::int32_t consultConnId, std::uint32_t timeoutMs) {
    return SendBuilt(CompleteConferenceRequest(device, heldConnId, consultConnId), timeoutMs);
}

// Takes the same four parameters as RequestInitiateTransfer and RequestInitiateConference, so the
// builder called here is all that sets the request type.
int ICtiLink::RequestSingleStepTransfer(const std::string& device, const std::string& destination,
                                        std::int32_t connId, const std::string& userData,
                                        std::uint32_t timeoutMs) {
    return SendBuilt(SingleStepTransferRequest(device, destination, connId, userData), timeoutMs);
}

// Unlike RequestSingleStepTransfer, this carries no user data.
int ICtiLink::RequestRedirectCall(const std::string& device, const std::string& destination,
                                  std::int32_t connId, std::uint32_t timeoutMs) {
    return SendBuilt(RedirectCallRequest(device, destination, connId), timeoutMs);
}

// The forward type is passed on as a bare number; this layer does not check it against a list of
// known values.
int ICtiLink::RequestSetForward(const std::string& device, const std::string& destination,
                                std::int32_t forwardType, std::uint32_t timeoutMs) {
    return SendBuilt(SetForwardRequest(device, destination, forwardType), timeoutMs);
}

// Needs no destination: the device and the forward type are all that is sent.
int ICtiLink::RequestCancelForward(const std::string& device, std::int32_t forwardType,
                                   std::uint32_t timeoutMs) {
    return SendBuilt(CancelForwardRequest(device, forwardType), timeoutMs);
}

// Addressed by section and key instead of by device, so the request names no device or connection.
int ICtiLink::RequestGetPrivateData(const std::string& section, const std::string& key,
                                    std::uint32_t timeoutMs) {
    return SendBuilt(GetPrivateDataRequest(section, key), timeoutMs);
}

// Here connId stands before userData, with no destination between, unlike the order device,
// destination, connId, userData of the transfer requests.
int ICtiLink::RequestAttachUserData(const std::string& device, std::int32_t connId,
                                    const std::string& userData, std::uint32_t timeoutMs) {
    return SendBuilt(AttachUserDataRequest(device, connId, userData), timeoutMs);
}

// The two ids go out in the order given, and the builder names them only as first and second, so
// the caller must keep that order.
int ICtiLink::RequestReconnectCall(const std::string& device, std::int32_t connId,
                                   std::int32_t secondConnId, std::uint32_t timeoutMs) {
    return SendBuilt(ReconnectCallRequest(device, connId, secondConnId), timeoutMs);
}

}  // namespace kova
