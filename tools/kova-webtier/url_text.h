// Texts in and out of URLs and pages: query decoding, path segments, HTML escaping, and the
// one-line form of any text used in the printed lines and the status.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kova::webtier {

// One query or form-body component: "+" is a space and %XX the byte XX; a "%" not followed
// by two hex digits stays as it is.
std::string DecodeComponent(std::string_view text);
// The same for a path segment or a line text, where "+" is itself.
std::string DecodePercent(std::string_view text);

// The name and value pairs of a query ("a=1&b=2") or form body, decoded, in their order. A
// pair without "=" has an empty value; empty pairs are passed over.
using CQuery = std::vector<std::pair<std::string, std::string>>;
CQuery ParseQuery(std::string_view text);
// The first value of the name, or nullptr when the query has none.
const std::string* FindValue(const CQuery& query, std::string_view name);

// A path segment for a URL: letters, digits and "-._~:@" stay, every other byte is %XX.
std::string EncodePathSegment(std::string_view text);

// Text safe between tags and inside double-quoted attributes.
std::string EscapeHtml(std::string_view text);

// Any text as one word without spaces: bytes from "!" to "~" stay except "%", every other
// byte is %XX. DecodePercent undoes it.
std::string EncodeLineText(std::string_view text);

}  // namespace kova::webtier
