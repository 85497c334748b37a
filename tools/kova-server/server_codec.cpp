// The server's side of the wire messages: request decoding, response and event encoding.
#include "server_codec.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "foundation/ascii_text.h"
#include "link/wire_codec.h"

namespace kova {
namespace {

// Converts between wire frames and the server's requests, responses and events, and turns codes
// and frames into readable text. The encoders begin with StartFrame, append their fields in wire
// order and end with FinishFrame, which fills in the length. DecodeRequest and BodyClass instead
// take a body whose four-byte marker and length are already removed. The functions keep no state
// between calls. This limit is the largest body the 16-bit length field can state, and the
// encoders cut long texts to stay within it.
constexpr std::size_t kMaxBody = 0xFFFF;

// Request codes run from 0 to this; RequestName gives each its name.
constexpr int kLastRequestCode = RequestReconnectCall;

struct CEventName {
    int code;
    const char* name;
};

// The count must equal the number of rows: a spare entry would have a null name, which NameMatches
// can't turn into a string.
constexpr std::array<CEventName, 25> kEventNames = {{
    {EventError, "EventError"},
    {EventCTILinkConnected, "EventCTILinkConnected"},
    {EventCTILinkDisconnected, "EventCTILinkDisconnected"},
    {EventRegistered, "EventRegistered"},
    {EventUnregistered, "EventUnregistered"},
    {EventAlerting, "EventAlerting"},
    {EventConnected, "EventConnected"},
    {EventInitiated, "EventInitiated"},
    {EventCleared, "EventCleared"},
    {EventHeld, "EventHeld"},
    {EventRetrieved, "EventRetrieved"},
    {EventQueued, "EventQueued"},
    {EventOnHook, "EventOnHook"},
    {EventOffHook, "EventOffHook"},
    {EventDestinationBusy, "EventDestinationBusy"},
    {EventPartyChanged, "EventPartyChanged"},
    {EventAgentLogon, "EventAgentLogon"},
    {EventAgentLogoff, "EventAgentLogoff"},
    {EventAgentReady, "EventAgentReady"},
    {EventAgentNotReady, "EventAgentNotReady"},
    {EventServerConnected, "EventServerConnected"},
    {EventServerDisconnected, "EventServerDisconnected"},
    {EventPrivateData, "EventPrivateData"},
    {EventDeviceList, "EventDeviceList"},
    {EventDiverted, "EventDiverted"},
}};

// Accepts only text that is wholly a number from 0 to 255, the range of a one-byte code. "007"
// gives 7, while "7x", "-1", "256" and empty text give nullopt.
std::optional<int> SmallNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 255) {
        return std::nullopt;
    }
    return value;
}

// The full name, or the name without its prefix, ignoring case.
bool NameMatches(const char* full, const std::string& prefix, const std::string& wanted) {
    return EqualsIgnoringAsciiCase(full, wanted) || EqualsIgnoringAsciiCase(full, prefix + wanted);
}

void AddRaw(CByteArray& out, const std::string& text) {
    out.Append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void AddDWord(CByteArray& out, std::uint32_t value) {
    // The low word goes first: 0x00012345 is added as 0x2345, then 0x0001.
    out.AddWord(static_cast<std::uint16_t>(value & 0xFFFF), 1);
    out.AddWord(static_cast<std::uint16_t>(value >> 16), 1);
}

void AddShortText(CByteArray& out, const std::string& text) {
    // The length must fit in one byte, so a text of 300 bytes is cut to 255 and the count agrees
    // with what follows.
    const std::size_t n = std::min<std::size_t>(text.size(), 255);
    out.Add(static_cast<std::uint8_t>(n));
    AddRaw(out, text.substr(0, n));
}

void AddLongText(CByteArray& out, const std::string& text, std::size_t limit) {
    // The limit must not exceed 0xFFFF, or the cast below would store a length smaller than the
    // text written.
    const std::size_t n = std::min(text.size(), limit);
    out.AddWord(static_cast<std::uint16_t>(n), 1);
    AddRaw(out, text.substr(0, n));
}

CByteArray StartFrame() {
    CByteArray frame;
    frame.AddWord(0xA5A5, 1);
    // Holds the place of the length at offset 2 until FinishFrame knows the final size.
    frame.AddWord(0, 1);
    return frame;
}

CByteArray FinishFrame(CByteArray frame) {
    // The length leaves out the four bytes of marker and length themselves, so a frame of 30 bytes
    // states 26.
    frame.SetWordAt(2, static_cast<std::uint16_t>(frame.GetSize() - 4));
    return frame;
}

}  // namespace

std::string CServerRequest::Param(std::size_t index) const {
    // A missing parameter reads as empty, so callers need not check the count first.
    return index < m_params.size() ? m_params[index] : std::string();
}

std::int32_t CServerRequest::NumberParam(std::size_t index) const {
    const std::string text = Param(index);
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text. Empty text, "12a" and values beyond 32 bits all give 0,
    // which callers can't tell from a real zero.
    return ec == std::errc() && ptr == text.data() + text.size() ? value : 0;
}

int BodyClass(const CByteArray& body) {
    // The class follows the two-byte request id. A body too short to have one gives -1, which
    // FrameSummary handles in its default case.
    return body.GetSize() < 3 ? -1 : body.GetAt(2);
}

std::optional<CServerRequest> DecodeRequest(const CByteArray& body) {
    const std::uint32_t size = body.GetSize();
    // The fixed part is five bytes: request id (2), class, type and parameter count.
    if (size < 5 || body.GetAt(2) != ClassRequest) {
        return std::nullopt;
    }
    CServerRequest request;
    request.m_nRequestId = body.GetWordAt(0, 1);
    request.m_nType = body.GetAt(3);
    const unsigned count = body.GetAt(4);
    std::uint32_t offset = 5;
    for (unsigned i = 0; i < count; ++i) {
        // Checked before the length byte is read, since the count may promise more parameters than
        // the body holds.
        if (offset >= size) {
            return std::nullopt;
        }
        const std::uint32_t n = body.GetAt(offset);
        // The text must end within the body. In a body of 8 bytes, a parameter at offset 5 may
        // have length 2 (5 + 1 + 2 = 8), but length 3 rejects the whole request.
        if (offset + 1 + n > size) {
            return std::nullopt;
        }
        request.m_params.emplace_back(reinterpret_cast<const char*>(body.Data()) + offset + 1, n);
        offset += 1 + n;
    }
    // Bytes after the last counted parameter are ignored, not treated as an error.
    return request;
}

CByteArray EncodeRequestFrame(std::uint16_t requestId, int type,
                              const std::vector<std::string>& params) {
    CByteArray frame = StartFrame();
    frame.AddWord(requestId, 1);
    frame.Add(ClassRequest);
    frame.Add(static_cast<std::uint8_t>(type));
    frame.Add(static_cast<std::uint8_t>(params.size()));
    // Even 255 parameters of 255 bytes fit: the body is then 5 + 255 * 256 = 65285 bytes.
    for (const std::string& param : params) {
        AddShortText(frame, param);
    }
    return FinishFrame(std::move(frame));
}

CByteArray EncodeResponse(std::uint16_t requestId, int requestType, int error, std::uint32_t result,
                          const std::string& text) {
    CByteArray frame = StartFrame();
    frame.AddWord(requestId, 1);
    frame.Add(ClassResponse);
    frame.Add(static_cast<std::uint8_t>(requestType));
    AddDWord(frame, result);
    frame.Add(static_cast<std::uint8_t>(error));
    // This byte tells the reader whether a length and text follow; an empty text has neither.
    if (text.empty()) {
        frame.Add(0);
    } else {
        frame.Add(1);
        // The 12 bytes are the rest of the body: id 2, class 1, type 1, result 4, error 1, text
        // flag 1 and text length 2.
        AddLongText(frame, text, kMaxBody - 12);
    }
    return FinishFrame(std::move(frame));
}

CByteArray EncodeEvent(const CCtiEvent& event) {
    CByteArray frame = StartFrame();
    frame.AddWord(static_cast<std::uint16_t>(event.m_nRequestId), 1);
    frame.Add(ClassEvent);
    frame.Add(static_cast<std::uint8_t>(event.m_nType));
    AddDWord(frame, static_cast<std::uint32_t>(event.m_tTimestamp));
    frame.Add(static_cast<std::uint8_t>(event.m_nError));
    frame.Add(static_cast<std::uint8_t>(event.m_nCallType));
    frame.Add(static_cast<std::uint8_t>(event.m_nRole));
    AddDWord(frame, static_cast<std::uint32_t>(event.m_nCallId));
    AddDWord(frame, static_cast<std::uint32_t>(event.m_nConnId));
    AddDWord(frame, static_cast<std::uint32_t>(event.m_nPrevConnId));
    frame.Add(static_cast<std::uint8_t>(event.m_nCause));
    frame.Add(0);  // reserved
    for (const std::string* text :
         {&event.m_strDN, &event.m_strOtherDN, &event.m_strCallerId, &event.m_strCalledId,
          &event.m_strDigits, &event.m_strAgentId}) {
        // The order of the list above is the wire order, and FrameSummary relies on m_strDN coming
        // first.
        AddShortText(frame, *text);
    }
    // The network call id is kept whole; the user data gives way so the frame still fits.
    const std::size_t nwCallId = std::min<std::size_t>(event.m_strNWCallId.size(), 0x7FFF);
    // Counts the body so far, the two length words and the call id. At most that is 25 + 6 * 256 +
    // 4 + 32767 = 34332, so at least 31203 bytes are left for user data.
    const std::size_t used = (frame.GetSize() - 4) + 2 + 2 + nwCallId;
    AddLongText(frame, event.m_strUserData, used < kMaxBody ? kMaxBody - used : 0);
    AddLongText(frame, event.m_strNWCallId, nwCallId);
    return FinishFrame(std::move(frame));
}

std::optional<int> RequestCodeFromName(const std::string& name) {
    // Numbers are tried first and accepted even when no request has that code, so unnamed codes
    // can be used too.
    if (const auto number = SmallNumber(name)) {
        return number;
    }
    for (int code = 0; code <= kLastRequestCode; ++code) {
        if (NameMatches(RequestName(code), "Request", name)) {
            return code;
        }
    }
    return std::nullopt;
}

const char* ServerRequestName(int code) {
    return RequestName(code);
}

std::optional<int> EventCodeFromName(const std::string& name) {
    if (const auto number = SmallNumber(name)) {
        return number;
    }
    for (const CEventName& entry : kEventNames) {
        if (NameMatches(entry.name, "Event", name)) {
            return entry.code;
        }
    }
    return std::nullopt;
}

std::string ServerEventName(int code) {
    for (const CEventName& entry : kEventNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    // A code the table lacks still gets a printable name, but EventCodeFromName doesn't accept
    // that form back; it takes the bare number.
    return "Event" + std::to_string(code);
}

std::string FrameSummary(const CByteArray& frame) {
    CByteArray body;
    if (frame.GetSize() > 4) {
        frame.Mid(4, frame.GetSize() - 4, body);
    }
    // A body shorter than two bytes has no id to show.
    const std::string id = body.GetSize() >= 2 ? std::to_string(body.GetWordAt(0, 1)) : "?";
    std::string text;
    switch (BodyClass(body)) {
        case ClassRequest:
            // The class byte alone doesn't prove the parameters are whole, so the body is decoded
            // again and a failure is reported as malformed.
            if (const auto request = DecodeRequest(body)) {
                text = std::string(ServerRequestName(request->m_nType)) + " id " + id + " [";
                for (std::size_t i = 0; i < request->m_params.size(); ++i) {
                    text += (i > 0 ? ", " : "") + request->m_params[i];
                }
                text += "]";
            } else {
                text = "malformed request";
            }
            break;
        case ClassResponse:
            text = std::string("response ") + ServerRequestName(body.GetAt(3)) + " id " + id +
                   " error " + std::to_string(body.GetAt(8));
            break;
        case ClassEvent: {
            // The offsets follow EncodeEvent: the fixed fields fill bytes 0 to 24, with the
            // connection id at 15, so the first short text has its length at 25 and its bytes from
            // 26. Changing the fields there means changing these numbers.
            const std::uint32_t dnLength = body.GetSize() > 25 ? body.GetAt(25) : 0;
            std::string dn;
            body.ToString(26, 26 + dnLength, dn);
            text = ServerEventName(body.GetAt(3)) + " id " + id + " conn " +
                   std::to_string(static_cast<std::int32_t>(body.GetDWordAt(15, 1))) + " dn " + dn;
            break;
        }
        case ClassDisconnect:
            text = "disconnect notice id " + id;
            break;
        case ClassKeepAlive:
            text = "keep-alive";
            break;
        default:
            text = "frame of class " + std::to_string(BodyClass(body));
            break;
    }
    // The whole frame follows in hex, marker and length included, so even a malformed or unknown
    // one can be examined.
    return text + " | " + HexText(frame);
}

std::string HexText(const CByteArray& bytes) {
    std::string hex;
    bytes.ToHex(hex, bytes.GetSize());
    std::string spaced;
    // Steps by two because each byte is two hex digits: "010203" becomes "01 02 03", with no space
    // at either end.
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (i > 0) {
            spaced += ' ';
        }
        spaced.append(hex, i, 2);
    }
    return spaced;
}

}  // namespace kova
