// CFrameReader: cuts one client's byte stream into whole frames (A5 A5, 16-bit little-endian
// length, body), whatever the chunk boundaries; bytes outside frames are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/byte_array.h"

namespace kova {

class CFrameReader {
  public:
    void Add(const std::uint8_t* bytes, std::size_t count);
    // The oldest complete frame, whole (marker and length included), or nullopt.
    std::optional<CByteArray> PopFrame();
    // Bytes dropped so far because they belonged to no frame.
    std::uint64_t DroppedBytes() const { return m_nDropped; }
    // True while part of a frame is waiting for more bytes.
    bool HasPartialFrame() const { return !m_pending.empty(); }

  private:
    std::vector<std::uint8_t> m_pending;
    std::uint64_t m_nDropped = 0;
};

// The body of a whole frame: everything after its marker and length field.
CByteArray FrameBody(const CByteArray& frame);

}  // namespace kova
