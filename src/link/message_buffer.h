// CMessageBuffer, the framer: cuts the received byte stream into complete frames
// (A5 A5, 16-bit little-endian length L, L body bytes), whatever the chunk boundaries, and
// finds the next marker again after bytes that belong to no frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "foundation/byte_array.h"

namespace kova {

// Bytes the framer dropped, by kind.
struct CFramerDrops {
    std::uint64_t noHeaderStart = 0;     // "No Header Start Found": a chunk with no A5
    std::uint64_t noCompleteHeader = 0;  // "No Complete Header Found": A5 not followed by A5
    std::uint64_t leadingRubbish = 0;    // "Leading Rubbish Found": bytes before a marker
};

class CMessageBuffer {
  public:
    // The anomaly-log name and folder are accepted and not kept; drops are counted instead.
    CMessageBuffer(const std::string& anomalyLogName = "msgbuferr.log",
                   const std::string& anomalyLogFolder = ".");
    virtual ~CMessageBuffer();

    // Consumes the whole chunk; every frame it completes is queued. Throws CGeneralException
    // with the context chain of the step that failed.
    void AddBuffer(const CByteArray& chunk);
    // Same, from raw bytes (the reader thread's receive buffer).
    void AddBuffer(const std::uint8_t* bytes, std::size_t count);

    std::uint32_t GetFrameCount() const;
    // Removes and returns the oldest frame, whole (marker and length included).
    CByteArray PopFrame();

    // Back to the initial state: no partial frame, nothing queued. Drop counts are kept.
    void Reset();

    const CFramerDrops& GetDrops() const { return m_drops; }

  protected:
    // Called when a length field has been read, before the body is read.
    virtual void OnLengthRead() {}

  private:
    enum Mode { kSeekMarker = 0, kReadLength = 1, kReadData = 2 };

    // Each step consumes input from pos and returns the position after what it used.
    std::size_t SeekMarker(const std::uint8_t* bytes, std::size_t pos, std::size_t count);
    bool TakeWholeFrame(const std::uint8_t* bytes, std::size_t pos, std::size_t count,
                        std::size_t& next);
    std::size_t TakeMarkerByte(std::size_t pos);
    std::size_t ReadLength(const std::uint8_t* bytes, std::size_t pos, std::size_t count);
    std::size_t ReadData(const std::uint8_t* bytes, std::size_t pos, std::size_t count);

    std::deque<CByteArray> m_frames;
    CFramerDrops m_drops;
    Mode m_nMode = kSeekMarker;
    int m_nMarkerIndex = 0;  // marker bytes matched so far while seeking (0 or 1)
    std::uint32_t m_nRemaining = 0;
    // The frame being assembled across chunks: marker, length, body so far. Its storage is
    // reserved once the length is known and kept for the next frame.
    std::vector<std::uint8_t> m_pending;
};

}  // namespace kova
