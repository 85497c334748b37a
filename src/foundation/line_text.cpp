// Blanking control characters, byte by byte in place.
#include "foundation/line_text.h"

namespace kova {

void BlankControlCharacters(char* begin, char* end, LineBreaks breaks) noexcept {
    for (char* at = begin; at != end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        const bool control = (c < 0x20 && c != '\t') || c == 0x7F;
        if (control && (breaks == LineBreaks::Blanked || (c != '\r' && c != '\n'))) {
            *at = ' ';
        }
    }
}

std::string OneLineText(std::string text) {
    BlankControlCharacters(text.data(), text.data() + text.size(), LineBreaks::Blanked);
    return text;
}

}  // namespace kova
