// The 32-bit result codes the desktop help-desk client's automation answers with: zero or
// positive is success, negative is failure, with the COM meanings of the codes below.
#pragma once

#include <cstdint>

namespace kova {

using ComResult = std::int32_t;

inline constexpr ComResult S_OK = 0;
// Unspecified failure.
inline constexpr ComResult E_FAIL = static_cast<ComResult>(0x80004005u);
// The object does not offer the interface it was asked for.
inline constexpr ComResult E_NOINTERFACE = static_cast<ComResult>(0x80004002u);
// No running instance is registered (the running-object lookup found nothing).
inline constexpr ComResult MK_E_UNAVAILABLE = static_cast<ComResult>(0x800401E3u);
// The application class is not registered on this machine.
inline constexpr ComResult REGDB_E_CLASSNOTREG = static_cast<ComResult>(0x80040154u);

constexpr bool Succeeded(ComResult code) {
    return code >= 0;
}
constexpr bool Failed(ComResult code) {
    return code < 0;
}

}  // namespace kova
