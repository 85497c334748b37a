// Arbitrary bodies into the answer and event decoders and the message text: nothing may
// crash, read out of bounds or grow beyond the body's bounded text lengths.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/general_exception.h"
#include "link/wire_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65535) {
        return 0;  // a frame's body cannot be longer
    }
    const kova::CByteArray body(data, static_cast<std::uint32_t>(size));
    try {
        (void)kova::DecodeResponse(body);
    } catch (const kova::CGeneralException&) {
        // Only an empty body may throw.
        if (size != 0) {
            __builtin_trap();
        }
    }
    if (const std::optional<kova::CCtiEvent> event = kova::DecodeEvent(body)) {
        kova::CCtiMessage message;
        message.m_event = *event;
        (void)kova::MessageText(message);
    }
    return 0;
}
