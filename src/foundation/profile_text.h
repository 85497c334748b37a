// The profile ("INI") format over a file's text: finding one value the way the Windows
// profile reader does, and replacing one value while keeping every other byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kova {

// The value of key in the first section named section (names compared without regard to
// ASCII case and surrounding blanks): the text after "=" to the end of the line, cut at a
// NUL byte, blanks trimmed and one pair of surrounding quotes removed. Lines without "=",
// comments (";") and lines before the first section never match. nullopt when missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// text with the line of the key found as above replaced by "key=value" (the key's name as
// the file spells it, trimmed); a missing key is added after the section's last line, a
// missing section at the end. Line endings follow the file's first; other lines are kept.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

}  // namespace kova
