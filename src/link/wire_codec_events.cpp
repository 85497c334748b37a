// Decoding the server's answers and events. Fields past the end of a body read as zero, so
// short bodies decode instead of being rejected; every length read is bounded by its field's
// width, so the work stays linear in the body.
#include "link/wire_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace kova {
namespace {

constexpr std::uint32_t kMinEventSize = 18;
constexpr std::uint32_t kFirstTextOffset = 25;

// count bytes from offset from; those past the end of the body read as zero bytes.
std::string TextAt(const CByteArray& body, std::uint32_t from, std::uint32_t count) {
    std::string text(count, '\0');
    const std::uint32_t size = body.GetSize();
    if (from < size) {
        const std::uint32_t present = std::min(count, size - from);
        std::memcpy(text.data(), body.Data() + from, present);
    }
    return text;
}

std::int32_t SignedDWordAt(const CByteArray& body, std::uint32_t index) {
    return static_cast<std::int32_t>(body.GetDWordAt(index, 1));
}

}  // namespace

CResponse DecodeResponse(const CByteArray& body) {
    CResponse response;
    response.m_nRequestId = body.GetWordAt(0, 1);
    response.m_nRequestType = body.GetAt(3);
    response.m_nError = body.GetAt(8);
    return response;
}

std::optional<CCtiEvent> DecodeEvent(const CByteArray& body) {
    const std::uint32_t size = body.GetSize();
    if (size < kMinEventSize) {
        return std::nullopt;
    }
    CCtiEvent event;
    event.m_nRequestId = body.GetWordAt(0, 1);
    event.m_nType = body.GetAt(3);
    event.m_tTimestamp = SignedDWordAt(body, 4);
    event.m_nError = body.GetAt(8);
    event.m_nCallType = body.GetAt(9);
    event.m_nRole = body.GetAt(10);
    event.m_nCallId = SignedDWordAt(body, 11);
    event.m_nConnId = SignedDWordAt(body, 15);
    event.m_nPrevConnId = SignedDWordAt(body, 19);
    event.m_nCause = body.GetAt(23);

    std::uint32_t p = kFirstTextOffset;
    for (std::string* text : {&event.m_strDN, &event.m_strOtherDN, &event.m_strCallerId,
                              &event.m_strCalledId, &event.m_strDigits, &event.m_strAgentId}) {
        const std::uint32_t n = body.GetAt(p);
        *text = TextAt(body, p + 1, n);
        p += 1 + n;
    }
    const std::uint32_t userDataLength = body.GetWordAt(p, 1);
    event.m_strUserData = TextAt(body, p + 2, userDataLength);
    p += 2 + userDataLength;

    // The network call id's length field only says whether there is one: when it is not 0,
    // the rest of the body is the id.
    if (p < size && body.GetWordAt(p, 1) != 0 && p + 2 < size) {
        event.m_strNWCallId = TextAt(body, p + 2, size - (p + 2));
    }
    return event;
}

}  // namespace kova
