// The wire codec: request frames from built requests, the disconnect notice and the
// keep-alive, and the decoding of answers and events. Pure functions over byte buffers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/byte_array.h"
#include "link/cti_message.h"
#include "link/cti_request.h"

namespace kova {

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
