// CFrameReader: frames a byte stream, finding the next A5 A5 marker after rubbish.
#include "frame_reader.h"

#include <algorithm>

namespace kova {
namespace {

constexpr std::uint8_t kMarker = 0xA5;

}  // namespace

void CFrameReader::Add(const std::uint8_t* bytes, std::size_t count) {
    m_pending.insert(m_pending.end(), bytes, bytes + count);
}

std::optional<CByteArray> CFrameReader::PopFrame() {
    // Drop everything before the first A5 A5; a lone A5 at the end may start the next marker.
    std::size_t start = 0;
    while (start < m_pending.size()) {
        if (m_pending[start] == kMarker &&
            (start + 1 == m_pending.size() || m_pending[start + 1] == kMarker)) {
            break;
        }
        ++start;
    }
    if (start > 0) {
        m_nDropped += start;
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(start));
    }
    if (m_pending.size() < 4) {
        return std::nullopt;
    }
    const std::size_t length = m_pending[2] | (static_cast<std::size_t>(m_pending[3]) << 8);
    if (m_pending.size() < 4 + length) {
        return std::nullopt;
    }
    CByteArray frame(m_pending.data(), static_cast<std::uint32_t>(4 + length));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(4 + length));
    return frame;
}

CByteArray FrameBody(const CByteArray& frame) {
    CByteArray body;
    if (frame.GetSize() > 4) {
        frame.Mid(4, frame.GetSize() - 4, body);
    }
    return body;
}

}  // namespace kova
