// A number another program hands in to dial, checked before anything goes to the server: the
// command files' cleaning, no more than the softphone's field holds, and nothing that no
// number holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kova {

struct CDialDestination {
    std::optional<std::string> m_strNumber;  // what is dialled; absent when refused
    std::string m_strRefusal;                // why not, for the caller and the log
};

// Refuses a text longer than the softphone's "Destination number" hands over, one with a
// control character and one that is empty once its spaces and brackets are removed; else the
// number without them.
CDialDestination CheckDialDestination(std::string_view text);

}  // namespace kova
