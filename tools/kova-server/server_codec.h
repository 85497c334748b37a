// The server's side of the wire messages: decoding request bodies, encoding responses and
// events as whole frames. Pure functions over byte buffers, the mirror of the client's codec.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/byte_array.h"
#include "link/cti_message.h"

namespace kova {

// One decoded request: its id, type code and parameter texts in order.
struct CServerRequest {
    std::uint16_t m_nRequestId = 0;
    int m_nType = 0;
    std::vector<std::string> m_params;

    // The parameter at index, or an empty text when the request has fewer.
    std::string Param(std::size_t index) const;
    // The parameter read as a signed decimal number; 0 when missing or not a number.
    std::int32_t NumberParam(std::size_t index) const;

    friend bool operator==(const CServerRequest&, const CServerRequest&) = default;
};

// The class byte of a body (a frame without its first 4 bytes), or -1 when it has fewer than
// 3 bytes.
int BodyClass(const CByteArray& body);

// nullopt unless the body is a complete request: class 0, at least 5 bytes, and every
// parameter's text inside the body. Bytes after the last parameter are ignored.
std::optional<CServerRequest> DecodeRequest(const CByteArray& body);

// A request frame in the client's layout; for tests and tools that play the client.
// Parameters longer than 255 bytes are cut to 255.
CByteArray EncodeRequestFrame(std::uint16_t requestId, int type,
                              const std::vector<std::string>& params);

// The response frame: id, 1, type, result (32-bit), error, and the text when not empty
// (flag 1, 16-bit length, bytes; cut to fit a frame).
CByteArray EncodeResponse(std::uint16_t requestId, int requestType, int error,
                          std::uint32_t result = 0, const std::string& text = {});

// The event frame in the event layout: fixed fields, six texts with a length byte (cut to 255),
// the user data with a 16-bit length and the network call id with a 16-bit length. Over-long
// user data is cut so that the frame fits its 16-bit length field.
CByteArray EncodeEvent(const CCtiEvent& event);

// The request type's code from its name ("RequestMakeCall", or "MakeCall", any case) or from
// a decimal code 0-255; nullopt when neither.
std::optional<int> RequestCodeFromName(const std::string& name);
// The request type's name, or "unknown" outside 0-34.
const char* ServerRequestName(int code);

// The event type's code from its name ("EventAlerting" or "Alerting", any case) or a decimal
// code 0-255; nullopt when neither.
std::optional<int> EventCodeFromName(const std::string& name);
// The event type's name ("EventAlerting"), or "Event<code>" when it has none.
std::string ServerEventName(int code);

// One line saying what a whole frame is ("RequestRegister id 1 [201]", "EventAlerting id 0
// conn 1001 dn 201"), followed by its bytes in hexadecimal.
std::string FrameSummary(const CByteArray& frame);

// Upper-case hexadecimal of the whole buffer, bytes separated by spaces (for logs).
std::string HexText(const CByteArray& bytes);

}  // namespace kova
