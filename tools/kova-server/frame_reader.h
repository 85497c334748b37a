// CFrameReader: one client's framer, the client's own CMessageBuffer with byte counts (to tell
// a client that left mid-frame) and no framer failure escaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/byte_array.h"
#include "link/message_buffer.h"

namespace kova {

class CFrameReader {
  public:
    void Add(const std::uint8_t* bytes, std::size_t count);
    // The oldest complete frame, whole (marker and length included), or nullopt.
    std::optional<CByteArray> PopFrame();
    // Bytes dropped so far because they belonged to no frame.
    std::uint64_t DroppedBytes() const;
    // True while received bytes wait: part of a frame, or frames not taken out yet.
    bool HasPartialFrame() const;

  private:
    CMessageBuffer m_buffer;
    std::uint64_t m_nFed = 0;
    std::uint64_t m_nFramed = 0;  // bytes of the frames taken out
    std::uint64_t m_nLost = 0;    // bytes of chunks the framer failed on
};

// The body of a whole frame: everything after its marker and length field.
CByteArray FrameBody(const CByteArray& frame);

}  // namespace kova
