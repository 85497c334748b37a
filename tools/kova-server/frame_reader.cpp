// CFrameReader: CMessageBuffer with byte counts, for one client connection.
#include "frame_reader.h"

#include "foundation/general_exception.h"

namespace kova {

void CFrameReader::Add(const std::uint8_t* bytes, std::size_t count) {
    try {
        m_buffer.AddBuffer(bytes, count);
        m_nFed += count;
    } catch (const CGeneralException&) {
        // The framer's state is unknown after a failure: start afresh, frames queued are lost.
        while (m_buffer.GetFrameCount() > 0) {
            m_nLost += m_buffer.PopFrame().GetSize();
        }
        m_buffer.Reset();
        m_nFed = m_nFramed + DroppedBytes() + m_nLost;
    }
}

std::optional<CByteArray> CFrameReader::PopFrame() {
    if (m_buffer.GetFrameCount() == 0) {
        return std::nullopt;
    }
    CByteArray frame = m_buffer.PopFrame();
    m_nFramed += frame.GetSize();
    return frame;
}

std::uint64_t CFrameReader::DroppedBytes() const {
    const CFramerDrops& drops = m_buffer.GetDrops();
    return drops.noHeaderStart + drops.noCompleteHeader + drops.leadingRubbish;
}

bool CFrameReader::HasPartialFrame() const {
    return m_nFed > m_nFramed + DroppedBytes() + m_nLost;
}

CByteArray FrameBody(const CByteArray& frame) {
    CByteArray body;
    if (frame.GetSize() > 4) {
        frame.Mid(4, frame.GetSize() - 4, body);
    }
    return body;
}

}  // namespace kova
