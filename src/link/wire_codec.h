// The wire codec: request frames with their parameter rules, the disconnect notice and the
// keep-alive, and the decoding of answers and events. Pure functions over byte buffers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/byte_array.h"
#include "link/cti_message.h"

namespace kova {

// A request whose parameters passed their rules, ready to be given an id and encoded.
struct CRequest {
    int m_nType = 0;
    std::vector<std::string> m_params;
};

// One builder per request the client sends, parameters in the table's order; numbers are
// written as signed decimal text. A text ends at its first NUL. nullopt when a required text
// is empty, or when a text is longer than 255 bytes (one log line): nothing may be sent then
// and no id is taken.
std::optional<CRequest> RegisterRequest(const std::string& device);
std::optional<CRequest> UnregisterRequest(const std::string& device);
std::optional<CRequest> MakeCallRequest(const std::string& device, const std::string& destination,
                                        const std::string& userData);
std::optional<CRequest> ClearCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> AnswerCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> ListDevicesRequest();
std::optional<CRequest> HoldCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> RetrieveCallRequest(const std::string& device, std::int32_t connId);
std::optional<CRequest> InitiateTransferRequest(const std::string& device,
                                                const std::string& destination, std::int32_t connId,
                                                const std::string& userData);
std::optional<CRequest> CompleteTransferRequest(const std::string& device, std::int32_t heldConnId,
                                                std::int32_t consultConnId);
std::optional<CRequest> InitiateConferenceRequest(const std::string& device,
                                                  const std::string& destination,
                                                  std::int32_t connId, const std::string& userData);
std::optional<CRequest> CompleteConferenceRequest(const std::string& device,
                                                  std::int32_t heldConnId,
                                                  std::int32_t consultConnId);
std::optional<CRequest> SingleStepTransferRequest(const std::string& device,
                                                  const std::string& destination,
                                                  std::int32_t connId, const std::string& userData);
std::optional<CRequest> RedirectCallRequest(const std::string& device,
                                            const std::string& destination, std::int32_t connId);
std::optional<CRequest> SetForwardRequest(const std::string& device, const std::string& destination,
                                          std::int32_t forwardType);
std::optional<CRequest> CancelForwardRequest(const std::string& device, std::int32_t forwardType);
std::optional<CRequest> GetPrivateDataRequest(const std::string& section, const std::string& key);
std::optional<CRequest> AttachUserDataRequest(const std::string& device, std::int32_t connId,
                                              const std::string& userData);
std::optional<CRequest> ReconnectCallRequest(const std::string& device, std::int32_t connId,
                                             std::int32_t secondConnId);

// The whole frame: A5 A5, length, request id (little-endian), 0, type, count, parameters
// (each a length byte and its bytes; the builders keep them within 255 bytes).
CByteArray EncodeRequest(std::uint16_t requestId, const CRequest& request);
// A5 A5 03 00, id, 09.
CByteArray EncodeDisconnect(std::uint16_t requestId);
// A5 A5 03 00 00 00 0A.
CByteArray EncodeKeepAlive();

struct CResponse {
    std::uint16_t m_nRequestId = 0;
    int m_nRequestType = 0;
    int m_nError = 0;
};

// body is a frame without its first 4 bytes. Fields past the end of a non-empty body read as
// zero; an empty body throws CGeneralException.
CResponse DecodeResponse(const CByteArray& body);
// nullopt when the body is shorter than 18 bytes.
std::optional<CCtiEvent> DecodeEvent(const CByteArray& body);

// The one-line text form of a message, as the event handling logs it under full logging.
std::string MessageText(const CCtiMessage& message);
// Writes MessageText to the diagnostic log.
void DumpMessage(const CCtiMessage& message);

// The request type's name ("RequestMakeCall"), or "unknown".
const char* RequestName(int code);

}  // namespace kova
