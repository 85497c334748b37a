// CMessageBuffer: frames the received byte stream in one pass over each chunk, carrying a
// partly read marker, length or body over to the next chunk.
#include "link/message_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/general_exception.h"

namespace kova {
namespace {

constexpr std::uint8_t kMarkerByte = 0xA5;
constexpr std::size_t kMarkerSize = 2;
constexpr std::size_t kHeaderSize = kMarkerSize + 2;  // marker and the 16-bit length

std::uint32_t LengthAt(const std::uint8_t* header) {
    return static_cast<std::uint32_t>(header[2]) | static_cast<std::uint32_t>(header[3]) << 8;
}

}  // namespace

CMessageBuffer::CMessageBuffer(const std::string& /*anomalyLogName*/,
                               const std::string& /*anomalyLogFolder*/) {}

CMessageBuffer::~CMessageBuffer() = default;

void CMessageBuffer::AddBuffer(const CByteArray& chunk) {
    AddBuffer(chunk.Data(), chunk.GetSize());
}

void CMessageBuffer::AddBuffer(const std::uint8_t* bytes, std::size_t count) {
    WithContext("CMessageBuffer::AddBuffer", [&] {
        std::size_t pos = 0;
        // The body step runs only while input remains, so a frame of length 0 is queued once
        // a further byte arrives.
        while (pos < count) {
            switch (m_nMode) {
                case kSeekMarker:
                    pos = SeekMarker(bytes, pos, count);
                    break;
                case kReadLength:
                    pos = ReadLength(bytes, pos, count);
                    break;
                case kReadData:
                    pos = ReadData(bytes, pos, count);
                    break;
            }
        }
    });
}

std::uint32_t CMessageBuffer::GetFrameCount() const {
    return static_cast<std::uint32_t>(m_frames.size());
}

CByteArray CMessageBuffer::PopFrame() {
    if (m_frames.empty()) {
        ThrowGeneral(PreconditionFailed, "CMessageBuffer::PopFrame", "No frame queued");
    }
    CByteArray frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

void CMessageBuffer::Reset() {
    m_frames.clear();
    m_pending.clear();
    m_nMode = kSeekMarker;
    m_nMarkerIndex = 0;
    m_nRemaining = 0;
}

std::size_t CMessageBuffer::SeekMarker(const std::uint8_t* bytes, std::size_t pos,
                                       std::size_t count) {
    if (m_nMarkerIndex == 1) {
        // The second marker byte must be the very next byte of the stream.
        if (bytes[pos] == kMarkerByte) {
            return WithContext("CMessageBuffer::ProcessHeaderAtStart",
                               [&] { return TakeMarkerByte(pos); });
        }
        // A lone A5: drop it and search this input afresh from the same byte.
        m_pending.clear();
        m_nMarkerIndex = 0;
        ++m_drops.noCompleteHeader;
        return pos;
    }

    const void* found = std::memchr(bytes + pos, kMarkerByte, count - pos);
    if (found == nullptr) {
        m_drops.noHeaderStart += count - pos;
        return count;
    }
    const auto marker = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
    m_drops.leadingRubbish += marker - pos;

    std::size_t next = 0;
    if (TakeWholeFrame(bytes, marker, count, next)) {
        return next;
    }
    return WithContext(marker > pos ? "CMessageBuffer::ProcessHeaderEmbedded"
                                    : "CMessageBuffer::ProcessHeaderAtStart",
                       [&] { return TakeMarkerByte(marker); });
}

bool CMessageBuffer::TakeWholeFrame(const std::uint8_t* bytes, std::size_t pos, std::size_t count,
                                    std::size_t& next) {
    // A frame that lies whole in this input is queued straight from it, without going through
    // the pending frame. It must leave the same state and frames as the byte-wise path.
    const std::size_t available = count - pos;
    if (available < kHeaderSize || bytes[pos + 1] != kMarkerByte) {
        return false;
    }
    const std::uint32_t length = LengthAt(bytes + pos);
    // Length 0 also needs one byte past the header, as the byte-wise path does.
    if (available < kHeaderSize + length || available == kHeaderSize) {
        return false;
    }
    WithContext("CMessageBuffer::ReadLength", [&] {
        try {
            OnLengthRead();
        } catch (...) {
            // Leave the state the byte-wise path has when this call fails.
            m_pending.assign(bytes + pos, bytes + pos + kHeaderSize);
            m_nMarkerIndex = 1;
            m_nRemaining = length;
            m_nMode = kReadLength;
            throw;
        }
    });
    m_frames.emplace_back(bytes + pos, static_cast<std::uint32_t>(kHeaderSize + length));
    next = pos + kHeaderSize + length;
    return true;
}

std::size_t CMessageBuffer::TakeMarkerByte(std::size_t pos) {
    m_pending.push_back(kMarkerByte);
    if (m_pending.size() == kMarkerSize) {
        m_nMode = kReadLength;
    } else {
        m_nMarkerIndex = 1;
    }
    return pos + 1;
}

std::size_t CMessageBuffer::ReadLength(const std::uint8_t* bytes, std::size_t pos,
                                       std::size_t count) {
    return WithContext("CMessageBuffer::ReadLength", [&] {
        const std::size_t need = kHeaderSize - m_pending.size();
        const std::size_t available = count - pos;
        if (available < need) {
            m_pending.insert(m_pending.end(), bytes + pos, bytes + count);
            return count;
        }
        m_pending.insert(m_pending.end(), bytes + pos, bytes + pos + need);
        m_nRemaining = LengthAt(m_pending.data());
        m_pending.reserve(kHeaderSize + m_nRemaining);
        OnLengthRead();
        m_nMode = kReadData;
        return pos + need;
    });
}

std::size_t CMessageBuffer::ReadData(const std::uint8_t* bytes, std::size_t pos,
                                     std::size_t count) {
    return WithContext("CMessageBuffer::ReadData", [&] {
        const std::size_t n = std::min<std::size_t>(m_nRemaining, count - pos);
        m_pending.insert(m_pending.end(), bytes + pos, bytes + pos + n);
        m_nRemaining -= static_cast<std::uint32_t>(n);
        if (m_nRemaining == 0) {
            m_frames.emplace_back(m_pending.data(), static_cast<std::uint32_t>(m_pending.size()));
            m_pending.clear();
            m_nMode = kSeekMarker;
            m_nMarkerIndex = 0;
        }
        return pos + n;
    });
}

}  // namespace kova
