// Request frames: each builder applies its parameters' rules, EncodeRequest lays the frame
// out; also the disconnect notice, the keep-alive and the request names.
#include "link/wire_codec.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "foundation/diagnostic_log.h"

namespace kova {
namespace {

// The length byte holds a parameter's size, so nothing longer can travel.
constexpr std::size_t kMaxParamLength = 255;

// What Build does with a parameter that is empty once cut at its first NUL: Plain still travels,
// as a length byte of 0; Required makes Build give nullopt; OmittedWhenEmpty leaves it out, so the
// frame's count is one lower.
enum class Rule { Plain, Required, OmittedWhenEmpty };

// Holds the text as the caller gave it. Cutting and judging are left to Build, so the request
// builders below only list their parameters in wire order, each with its rule.
struct Param {
    std::string text;
    Rule rule = Rule::Plain;
};

Param Text(const std::string& text) {
    return {text, Rule::Plain};
}
Param Required(const std::string& text) {
    return {text, Rule::Required};
}
Param Omitted(const std::string& text) {
    return {text, Rule::OmittedWhenEmpty};
}
// Numbers travel as decimal text, so -1 becomes the two characters "-1". The text is never empty,
// so no stricter rule is needed.
Param Number(std::int32_t value) {
    return {std::to_string(value), Rule::Plain};
}

// A NUL ends the text, so that the length byte always counts the bytes that follow it.
std::string CutAtNul(const std::string& text) {
    // Without a NUL, find gives npos and substr keeps the whole text. A text that starts with a
    // NUL comes out empty and falls under its parameter's rule.
    return text.substr(0, text.find('\0'));
}

// Parameters keep the list's order, which is their order in the frame. The result is nullopt when
// a Required text is empty or a text is over the limit, so a caller must test it before encoding.
std::optional<CRequest> Build(RequestType type, std::initializer_list<Param> params) {
    CRequest request;
    request.m_nType = type;
    bool tooLong = false;
    for (const Param& param : params) {
        // Cutting comes first so that the rules and the limit judge only what would travel: 300
        // bytes with a NUL at index 10 pass as 10 bytes.
        std::string text = CutAtNul(param.text);
        if (text.empty() && param.rule == Rule::Required) {
            // This refusal writes no log line, and it wins over a length problem found earlier in
            // the list: a 300-byte section with an empty key ends here.
            return std::nullopt;
        }
        if (text.empty() && param.rule == Rule::OmittedWhenEmpty) {
            continue;
        }
        // 255 bytes pass, 256 do not. The size has to be read before the next line moves the text
        // away. The loop goes on, so a later empty Required parameter can still end it.
        tooLong = tooLong || text.size() > kMaxParamLength;
        request.m_params.push_back(std::move(text));
    }
    if (tooLong) {
        // Names the request type but not the parameter's text, which may be long.
        AppendLog(std::string(RequestName(type)) + " refused: parameter longer than 255 bytes");
        return std::nullopt;
    }
    return request;
}

// The zero word holds the length's place, so that everything added later already sits at its final
// offset.
void AddFrameStart(CByteArray& frame) {
    frame.AddWord(0xA5A5, 1);
    frame.AddWord(0, 1);  // length, written once the frame is complete
}

// The length leaves out the first 4 bytes, the marker and the length itself: a 7-byte frame gets
// 3. Call it last, since bytes added afterwards would not be counted. The longest request built
// here, four parameters of 255 bytes, gives 1029, well within 16 bits.
void SetFrameLength(CByteArray& frame) {
    frame.SetWordAt(2, static_cast<std::uint16_t>(frame.GetSize() - 4));
}

// RequestName uses the request code as the index, so the order must follow the RequestType values
// from 0. A name put in the middle would shift all the names after it.
constexpr const char* kRequestNames[] = {
    "RequestRegister",           "RequestUnregister",         "RequestMakeCall",
    "RequestClearCall",          "RequestAnswerCall",         "RequestGetNumDevices",
    "RequestListDevices",        "RequestHoldCall",           "RequestRetrieveCall",
    "RequestInitiateTransfer",   "RequestCompleteTransfer",   "RequestInitiateConference",
    "RequestCompleteConference", "RequestSingleStepTransfer", "RequestRedirectCall",
    "RequestAlternateCall",      "RequestRouteCall",          "RequestCollectDigits",
    "RequestSendDTMF",           "RequestSetForward",         "RequestCancelForward",
    "RequestSetDNDOn",           "RequestSetDNDOff",          "RequestSetUserData",
    "RequestGetUserData",        "RequestQueryDevice",        "RequestQueryCall",
    "RequestAgentLogin",         "RequestAgentLogout",        "RequestGetPrivateData",
    "RequestSetPrivateData",     "RequestAttachUserData",     "RequestAgentSetReady",
    "RequestAgentSetNotReady",   "RequestReconnectCall",
};

}  // namespace

// An empty device is not refused here: it goes out as a parameter of length 0.
std::optional<CRequest> RegisterRequest(const std::string& device) {
    return Build(RequestRegister, {Text(device)});
}

std::optional<CRequest> UnregisterRequest(const std::string& device) {
    return Build(RequestUnregister, {Text(device)});
}

// Device and destination keep their places even when empty. Empty user data drops out, so the
// count is 2 instead of 3.
std::optional<CRequest> MakeCallRequest(const std::string& device, const std::string& destination,
                                        const std::string& userData) {
    return Build(RequestMakeCall, {Text(device), Text(destination), Omitted(userData)});
}

std::optional<CRequest> ClearCallRequest(const std::string& device, std::int32_t connId) {
    return Build(RequestClearCall, {Required(device), Number(connId)});
}

std::optional<CRequest> AnswerCallRequest(const std::string& device, std::int32_t connId) {
    return Build(RequestAnswerCall, {Required(device), Number(connId)});
}

// Has no parameters, so its frame ends with a count of 0 and is 9 bytes long.
std::optional<CRequest> ListDevicesRequest() {
    return Build(RequestListDevices, {});
}

std::optional<CRequest> HoldCallRequest(const std::string& device, std::int32_t connId) {
    return Build(RequestHoldCall, {Required(device), Number(connId)});
}

std::optional<CRequest> RetrieveCallRequest(const std::string& device, std::int32_t connId) {
    return Build(RequestRetrieveCall, {Required(device), Number(connId)});
}

// User data comes last, so leaving it out moves no other parameter: the count is 4 with it and 3
// without.
std::optional<CRequest> InitiateTransferRequest(const std::string& device,
                                                const std::string& destination, std::int32_t connId,
                                                const std::string& userData) {
    return Build(RequestInitiateTransfer,
                 {Required(device), Text(destination), Number(connId), Omitted(userData)});
}

// Both ids have the same type, so the compiler won't notice a swap: the held call goes first, the
// consultation second.
std::optional<CRequest> CompleteTransferRequest(const std::string& device, std::int32_t heldConnId,
                                                std::int32_t consultConnId) {
    return Build(RequestCompleteTransfer,
                 {Required(device), Number(heldConnId), Number(consultConnId)});
}

std::optional<CRequest> InitiateConferenceRequest(const std::string& device,
                                                  const std::string& destination,
                                                  std::int32_t connId,
                                                  const std::string& userData) {
    return Build(RequestInitiateConference,
                 {Required(device), Text(destination), Number(connId), Omitted(userData)});
}

std::optional<CRequest> CompleteConferenceRequest(const std::string& device,
                                                  std::int32_t heldConnId,
                                                  std::int32_t consultConnId) {
    return Build(RequestCompleteConference,
                 {Required(device), Number(heldConnId), Number(consultConnId)});
}

std::optional<CRequest> SingleStepTransferRequest(const std::string& device,
                                                  const std::string& destination,
                                                  std::int32_t connId,
                                                  const std::string& userData) {
    return Build(RequestSingleStepTransfer,
                 {Required(device), Text(destination), Number(connId), Omitted(userData)});
}

std::optional<CRequest> RedirectCallRequest(const std::string& device,
                                            const std::string& destination, std::int32_t connId) {
    return Build(RequestRedirectCall, {Required(device), Text(destination), Number(connId)});
}

std::optional<CRequest> SetForwardRequest(const std::string& device, const std::string& destination,
                                          std::int32_t forwardType) {
    return Build(RequestSetForward, {Required(device), Text(destination), Number(forwardType)});
}

std::optional<CRequest> CancelForwardRequest(const std::string& device, std::int32_t forwardType) {
    return Build(RequestCancelForward, {Required(device), Number(forwardType)});
}

// An empty section still travels as length 0, which keeps the key in second place; an empty key is
// refused.
std::optional<CRequest> GetPrivateDataRequest(const std::string& section, const std::string& key) {
    return Build(RequestGetPrivateData, {Text(section), Required(key)});
}

// Empty user data does not stop the request: it goes out with the device and connection id alone.
std::optional<CRequest> AttachUserDataRequest(const std::string& device, std::int32_t connId,
                                              const std::string& userData) {
    return Build(RequestAttachUserData, {Required(device), Number(connId), Omitted(userData)});
}

std::optional<CRequest> ReconnectCallRequest(const std::string& device, std::int32_t connId,
                                             std::int32_t secondConnId) {
    return Build(RequestReconnectCall, {Required(device), Number(connId), Number(secondConnId)});
}

// Writes the parameters as they stand, without applying Build's rules again. A CRequest filled in
// by hand must keep to 255 bytes itself, as 256 would become a length byte of 0 with 256 bytes
// after it. One parameter "101" gives a 13-byte frame whose length field is 9.
CByteArray EncodeRequest(std::uint16_t requestId, const CRequest& request) {
    CByteArray frame;
    AddFrameStart(frame);
    frame.AddWord(requestId, 1);
    frame.Add(ClassRequest);
    frame.Add(static_cast<std::uint8_t>(request.m_nType));
    frame.Add(static_cast<std::uint8_t>(request.m_params.size()));
    for (const std::string& param : request.m_params) {
        frame.Add(static_cast<std::uint8_t>(param.size()));
        frame.Append(reinterpret_cast<const std::uint8_t*>(param.data()), param.size());
    }
    SetFrameLength(frame);
    return frame;
}

CByteArray EncodeDisconnect(std::uint16_t requestId) {
    CByteArray frame;
    AddFrameStart(frame);
    frame.AddWord(requestId, 1);
    frame.Add(ClassDisconnect);
    SetFrameLength(frame);
    return frame;
}

CByteArray EncodeKeepAlive() {
    CByteArray frame;
    AddFrameStart(frame);
    frame.AddWord(0, 1);
    frame.Add(ClassKeepAlive);
    SetFrameLength(frame);
    return frame;
}

const char* RequestName(int code) {
    constexpr int count = static_cast<int>(std::size(kRequestNames));
    // A type decoded from an answer is one byte, 0 to 255, while the table ends at 34, so both
    // ends are checked. The pointer is to a string literal and stays valid for the whole run.
    return code >= 0 && code < count ? kRequestNames[code] : "unknown";
}

}  // namespace kova
