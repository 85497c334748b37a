// Checks on what kova-server sends, shared by its fuzz targets: each frame is whole, reads as
// one frame in the client's framer, and the client's decoders read its body.
#pragma once

#include <set>

#include "foundation/byte_array.h"
#include "harness/fuzz_check.h"
#include "link/message_buffer.h"
#include "link/wire_codec.h"
#include "server_core.h"

namespace kova::fuzz {

inline void CheckServerFrame(const CByteArray& frame) {
    Check(frame.GetSize() >= 7 && frame.GetAt(0) == 0xA5 && frame.GetAt(1) == 0xA5);
    Check(frame.GetWordAt(2, 1) + 4u == frame.GetSize());
    CMessageBuffer framer;
    framer.AddBuffer(frame.Data(), frame.GetSize());
    Check(framer.GetFrameCount() == 1 && framer.PopFrame() == frame);
    CByteArray body;
    frame.Mid(4, frame.GetSize() - 4, body);
    switch (body.GetAt(2)) {
        case ClassResponse:
            (void)DecodeResponse(body);
            break;
        case ClassEvent:
            Check(DecodeEvent(body).has_value());
            break;
        default:
            Check(false);  // the server sends answers and events only
    }
}

// Every frame from first on goes to a connected client and passes CheckServerFrame.
inline void CheckOutbox(const COutbox& out, std::size_t first, const std::set<int>& clients) {
    for (std::size_t i = first; i < out.m_frames.size(); ++i) {
        Check(clients.count(out.m_frames[i].m_nClient) == 1);
        CheckServerFrame(out.m_frames[i].m_frame);
    }
}

}  // namespace kova::fuzz
