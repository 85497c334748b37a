// Reading bytes as UTF-8 where they are well formed, and as Latin-1 where they are not.
#include "foundation/utf8_text.h"

#include <cstddef>

namespace kova {
namespace {

bool IsContinuation(unsigned char byte, unsigned char lowest = 0x80, unsigned char highest = 0xBF) {
    return byte >= lowest && byte <= highest;
}

// The length of the well-formed UTF-8 sequence that starts at bytes[at]; 0 when none does.
// The second byte's range depends on the first, which rules out overlong forms, surrogates
// (ED A0..BF) and code points above U+10FFFF (F4 90..).
std::size_t SequenceLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t offset) {
        return static_cast<unsigned char>(bytes[at + offset]);
    };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        lowest = first == 0xE0 ? 0xA0 : 0x80;
        highest = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        lowest = first == 0xF0 ? 0x90 : 0x80;
        highest = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() - at < length || !IsContinuation(byte(1), lowest, highest)) {
        return 0;
    }
    for (std::size_t offset = 2; offset < length; ++offset) {
        if (!IsContinuation(byte(offset))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string Utf8WithLatin1Fallback(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = SequenceLength(bytes, at); length != 0) {
            text.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        // U+0080..U+00FF in UTF-8: C2 or C3, then the low six bits.
        const auto byte = static_cast<unsigned char>(bytes[at]);
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
        ++at;
    }
    return text;
}

}  // namespace kova
