// The 32-bit result codes the desktop help-desk client's automation answers with: zero or
// positive is success, negative is failure, with the COM meanings of the codes below.
// Named apart from the Windows SDK's macros for the same codes, which <windows.h> defines.
#pragma once

#include <cstdint>

namespace kova {

using ComResult = std::int32_t;

inline constexpr ComResult kComOk = 0;
// Unspecified failure.
inline constexpr ComResult kComFail = static_cast<ComResult>(0x80004005u);
// The object does not offer the interface it was asked for.
inline constexpr ComResult kComNoInterface = static_cast<ComResult>(0x80004002u);
// No running instance is registered (the running-object lookup found nothing).
inline constexpr ComResult kComUnavailable = static_cast<ComResult>(0x800401E3u);
// The application class is not registered on this machine.
inline constexpr ComResult kComClassNotRegistered = static_cast<ComResult>(0x80040154u);

constexpr bool Succeeded(ComResult code) {
    return code >= 0;
}
constexpr bool Failed(ComResult code) {
    return code < 0;
}

}  // namespace kova
