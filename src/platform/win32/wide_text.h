// UTF-8 inside, UTF-16 at the system's wide-character calls.
#pragma once

#include <string>
#include <string_view>

namespace kova {

// text as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring Widen(std::string_view text);

// text as UTF-8; a lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view text);

}  // namespace kova
