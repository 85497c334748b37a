// Texts in and out of URLs and pages.
#include "url_text.h"

namespace kova::webtier {
namespace {

// Turns raw query and path bytes into plain texts, and plain texts back into URL, HTML and
// one-word forms. Decoding runs through Decode, which asks HexValue whether both characters after
// a "%" are hex digits (-1 means no); its two callers differ only in how "+" is read. ParseQuery
// cuts a query into pairs first and decodes the parts afterwards. Both percent encoders write
// their escapes through AppendPercent. The functions share no state.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendPercent(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

// %XX decoding; plusIsSpace for query components.
std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // Both digits must lie inside the text: in "a%4" the "%" at index 1 fails 3 < 3 and is
            // copied as it is. "%41" gives 4 * 16 + 1 = 65, an "A".
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Steps over the two digits, so a decoded "%" is not read again: "%2541" becomes
            // "%41".
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string DecodeComponent(std::string_view text) {
    return Decode(text, true);
}

std::string DecodePercent(std::string_view text) {
    return Decode(text, false);
}

CQuery ParseQuery(std::string_view text) {
    CQuery query;
    while (!text.empty()) {
        const auto amp = text.find('&');
        // Cutting before decoding keeps a %26 or %3D inside a value from splitting it. In the last
        // pair amp is npos, and substr takes the whole rest.
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const auto equals = pair.find('=');
        query.emplace_back(DecodeComponent(pair.substr(0, equals)),
                           equals == std::string_view::npos
                               ? std::string()
                               : DecodeComponent(pair.substr(equals + 1)));
    }
    return query;
}

const std::string* FindValue(const CQuery& query, std::string_view name) {
    // Bound by reference, because the returned pointer must point into the query itself; it holds
    // only while the query lives unchanged.
    for (const auto& [key, value] : query) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string EncodePathSegment(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum || std::string_view("-._~:@").find(c) != std::string_view::npos) {
            out += c;
        } else {
            AppendPercent(out, byte);
        }
    }
    return out;
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string EncodeLineText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // "%" is escaped too, or the text could not be decoded back: "5% a" becomes "5%25%20a".
        if (byte > 0x20 && byte < 0x7F && c != '%') {
            out += c;
        } else {
            AppendPercent(out, byte);
        }
    }
    return out;
}

}  // namespace kova::webtier
