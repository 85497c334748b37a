// Texts for the desktop client's failure codes, and the hexadecimal helper the pops' log lines
// use.
#pragma once

#include <string>

#include "ports/remedy_user_result.h"

namespace kova {

// "IDispatch error #%d" for the automation's own range, else "Unknown error 0x%0lX"; the
// platform has no message table for these codes.
std::string ComErrorText(ComResult code);

// The code in lower-case hexadecimal without leading zeros, as the "0x%x" log lines take it.
std::string HexCode(ComResult code);

}  // namespace kova
