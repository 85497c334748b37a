// The checks on a number from outside made refusals: where a command file's text is cut and
// its line breaks dropped, a number from another program is refused.
#include "telephony/dial_destination.h"

#include <algorithm>

#include "telephony/command_parser.h"
#include "telephony/dial_link.h"

namespace kova {

CDialDestination CheckDialDestination(std::string_view text) {
    CDialDestination result;
    // Longer, the softphone would cut it and dial another number.
    if (text.size() > kMaxDialNumberBytes) {
        result.m_strRefusal =
            "The destination is longer than " + std::to_string(kMaxDialNumberBytes) + " characters";
        return result;
    }
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control) {
        result.m_strRefusal = "The destination holds a control character";
        return result;
    }
    std::string number = MakeDestination(text);
    if (number.empty()) {
        result.m_strRefusal = "The destination is empty";
        return result;
    }
    result.m_strNumber = std::move(number);
    return result;
}

}  // namespace kova
