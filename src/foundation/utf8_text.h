// Text as valid UTF-8 for what carries only that (the browser's JSON, Qt's strings): telephony
// servers often send Latin-1, so text that is not UTF-8 is read as Latin-1 where it is not, and
// what is shown or written holds the caller's bytes read that way.
#pragma once

#include <string>
#include <string_view>

namespace kova {

// The text as valid UTF-8. Well-formed UTF-8 sequences stay as they are; every byte that does
// not begin one (a lone continuation byte, a sequence cut short, an overlong form, a
// surrogate, a code point above U+10FFFF, the bytes C0, C1 and F5 to FF) stands for the code
// point of its own value, U+0080 to U+00FF, and the next byte is read afresh. Valid UTF-8
// comes back unchanged, so reading a result again changes nothing.
std::string Utf8WithLatin1Fallback(std::string_view bytes);

}  // namespace kova
