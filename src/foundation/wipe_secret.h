// Overwriting a secret (a password, a URL that carries one) before its memory is given back.
#pragma once

#include <string>

namespace kova {

// Overwrites the text's bytes before it is emptied, so a password does not linger in memory.
void WipeSecret(std::string& secret) noexcept;

}  // namespace kova
