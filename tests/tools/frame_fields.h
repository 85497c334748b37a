// Reading the server's frames back in tests, straight from the byte layouts: the class, id
// and type of any frame, a response's error code and every field of an event.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/byte_array.h"
#include "link/cti_message.h"

namespace kova::test {

struct CSeenFrame {
    int m_nLength = -1;  // the frame's length field
    int m_nClass = -1;
    std::uint16_t m_nId = 0;
    int m_nType = -1;   // request type of a response, event type of an event
    int m_nError = -1;  // a response's error code
    CCtiEvent m_event;  // an event's fields
};

inline std::vector<std::uint8_t> Raw(const CByteArray& bytes) {
    return std::vector<std::uint8_t>(bytes.Data(), bytes.Data() + bytes.GetSize());
}

inline CSeenFrame ReadFrame(const CByteArray& frame) {
    const std::vector<std::uint8_t> b = Raw(frame);
    CSeenFrame seen;
    if (b.size() < 7) {
        return seen;
    }
    const auto word = [&b](std::size_t at) {
        return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
    };
    const auto dword = [&b](std::size_t at) {
        return static_cast<std::int32_t>(b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
                                         (static_cast<std::uint32_t>(b.at(at + 3)) << 24));
    };
    seen.m_nLength = word(2);
    seen.m_nId = word(4);
    seen.m_nClass = b[6];
    seen.m_nType = b.size() > 7 ? b[7] : -1;
    if (seen.m_nClass == ClassResponse && b.size() >= 14) {
        seen.m_nError = b[12];
    }
    if (seen.m_nClass != ClassEvent || b.size() < 4 + 25) {
        return seen;
    }
    CCtiEvent& e = seen.m_event;
    e.m_nRequestId = seen.m_nId;
    e.m_nType = seen.m_nType;
    e.m_tTimestamp = dword(8);
    e.m_nError = b[12];
    e.m_nCallType = b[13];
    e.m_nRole = b[14];
    e.m_nCallId = dword(15);
    e.m_nConnId = dword(19);
    e.m_nPrevConnId = dword(23);
    e.m_nCause = b[27];
    std::size_t at = 4 + 25;
    for (std::string* text : {&e.m_strDN, &e.m_strOtherDN, &e.m_strCallerId, &e.m_strCalledId,
                              &e.m_strDigits, &e.m_strAgentId}) {
        const std::size_t n = b.at(at);
        b.at(at + n);  // throws when the text runs past the frame
        text->assign(reinterpret_cast<const char*>(b.data() + at + 1), n);
        at += 1 + n;
    }
    const std::size_t userData = word(at);
    b.at(at + 1 + userData);
    e.m_strUserData.assign(reinterpret_cast<const char*>(b.data() + at + 2), userData);
    at += 2 + userData;
    const std::size_t nwCallId = word(at);
    if (at + 2 + nwCallId != b.size()) {
        throw std::out_of_range("network call id does not end the frame");
    }
    e.m_strNWCallId.assign(reinterpret_cast<const char*>(b.data() + at + 2), nwCallId);
    return seen;
}

}  // namespace kova::test
