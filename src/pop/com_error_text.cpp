// Texts for failure codes, hexadecimal log values and wiping secrets.
#include "pop/com_error_text.h"

#include <cstdint>
#include <cstdio>

namespace kova {

std::string ComErrorText(ComResult code) {
    const auto value = static_cast<std::uint32_t>(code);
    char text[64];
    // The number is the low word less 0x200: 0x80040201 gives #1. 0x80040200 itself would give 0
    // and takes the other branch, as does 0x80050000.
    if (value >= 0x80040200u && value <= 0x8004FFFFu && (value & 0xFFFFu) - 0x200u != 0) {
        std::snprintf(text, sizeof text, "IDispatch error #%d",
                      static_cast<int>((value & 0xFFFFu) - 0x200u));
    } else {
        std::snprintf(text, sizeof text, "Unknown error 0x%0lX", static_cast<unsigned long>(value));
    }
    return text;
}

std::string HexCode(ComResult code) {
    char text[16];
    // Through the unsigned type a negative failure code prints as its 32-bit pattern, E_FAIL as
    // 80004005.
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    return text;
}

}  // namespace kova
