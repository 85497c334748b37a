// The web pop's script texts.
#include "pop/web_pop_script.h"

#include <cstdio>

#include "foundation/utf8_text.h"

namespace kova {
namespace {

std::string UnicodeEscape(unsigned int code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", code);
    return buffer;
}

}  // namespace

// The characters are compared directly, so the locale plays no part, and a sign, a space or a
// decimal point is refused. There is no limit on the length.
bool IsFieldId(const std::string& fieldId) {
    if (fieldId.empty()) {
        return false;
    }
    for (char c : fieldId) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Goes through the text byte by byte. Bytes of 0x80 and above are copied unchanged unless they
// form one of the two line separators, so other multi-byte characters stay whole.
std::string ScriptString(const std::string& callerText) {
    const std::string text = Utf8WithLatin1Fallback(callerText);
    std::string literal = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then 0xE2 would be negative and the comparisons below
        // would not match.
        const auto byte = static_cast<unsigned char>(text[i]);
        // U+2028 and U+2029 end a line in older script engines: E2 80 A8 and E2 80 A9.
        if (byte == 0xE2 && i + 2 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            literal += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips two bytes here and the third through the loop's own increment.
            i += 2;
            continue;
        }
        switch (byte) {
            case '\\':
                literal += "\\\\";
                break;
            case '\'':
                literal += "\\'";
                break;
            case '"':
                literal += "\\\"";
                break;
            case '\r':
                literal += "\\r";
                break;
            case '\n':
                literal += "\\n";
                break;
            case '<':
                literal += UnicodeEscape(byte);
                break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    literal += UnicodeEscape(byte);
                } else {
                    literal += static_cast<char>(byte);
                }
        }
    }
    literal += "'";
    return literal;
}

std::string InsertTextScript(const std::string& fieldId, const std::string& text) {
    // The id is put in without quotes or escaping, so callers must have passed it through
    // IsFieldId. Field 7 with the text it's gives F(7).S(new CharType('it\'s'));
    return "F(" + fieldId + ").S(new CharType(" + ScriptString(text) + "));";
}

}  // namespace kova
