// ParsePort: digits only, no sign, no blanks.
#include "link/port_number.h"

namespace kova {

std::uint16_t ParsePort(const std::string& text) {
    if (text.empty() || text.size() > 5) {
        return 0;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535 ? static_cast<std::uint16_t>(value) : 0;
}

}  // namespace kova
