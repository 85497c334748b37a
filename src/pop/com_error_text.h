// Texts for the desktop client's failure codes, and the hexadecimal and secret-wiping helpers
// the pops' log lines and log-in use.
#pragma once

#include <string>

#include "ports/remedy_user_result.h"

namespace kova {

// "IDispatch error #%d" for the automation's own range, else "Unknown error 0x%0lX"; the
// platform has no message table for these codes.
std::string ComErrorText(ComResult code);

// The code in lower-case hexadecimal without leading zeros, as the "0x%x" log lines take it.
std::string HexCode(ComResult code);

// Overwrites the text's bytes before it is emptied, so a password does not linger in memory.
void WipeSecret(std::string& secret) noexcept;

}  // namespace kova
