// Reading a telephone link into the number to dial, by the rules in the header.
#include "telephony/dial_link.h"

#include <algorithm>
#include <optional>

#include "foundation/ascii_text.h"

namespace kova {
namespace {

// Narrows a link, as views into the caller's text, to the part that can name a number, then
// decodes that into a new string, strips the visual separators and accepts only a plain number.
// Each failed step ends in one helper that leaves the number empty and puts a displayable form of
// the link into the refusal. No state is kept between calls.
constexpr std::size_t kShownLinkBytes = 80;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    const char lower = LowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The text with each %XX decoded once; nothing when a "%" has no two hexadecimal digits.
std::optional<std::string> Decoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" at the end stops here, "%41" passes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        // With the loop's own step this passes both digits. Output is not scanned again, so
        // "%2531" gives "%31", which later fails as a number.
        i += 2;
    }
    return decoded;
}

std::string WithoutSeparators(const std::string& text) {
    std::string number;
    std::copy_if(text.begin(), text.end(), std::back_inserter(number),
                 [](char c) { return c != '-' && c != '.' && c != ' ' && c != '(' && c != ')'; });
    return number;
}

std::string_view Before(std::string_view text, char mark) {
    return text.substr(0, text.find(mark));
}

CDialLink Refused(std::string_view link, const std::string& why) {
    return CDialLink{std::string(),
                     "Not a telephone number link (" + why + "): " + ShownLink(link)};
}

}  // namespace

bool IsDialLink(std::string_view text) {
    for (const std::string_view scheme : {"tel:", "callto:", "sip:"}) {
        if (StartsWithIgnoringAsciiCase(text, scheme)) {
            return true;
        }
    }
    return false;
}

bool IsDialableNumber(std::string_view number) {
    // Only one "+" is taken off, so "++49" fails the digit test and a lone "+" leaves nothing.
    const std::string_view digits = !number.empty() && number[0] == '+' ? number.substr(1) : number;
    return !digits.empty() && number.size() <= kMaxDialNumberBytes &&
           std::all_of(digits.begin(), digits.end(), IsDigit);
}

CDialLink ReadDialLink(std::string_view link) {
    if (link.size() > kMaxDialLinkBytes) {
        return Refused(link, "too long");
    }
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos || !IsDialLink(link)) {
        return Refused(link, "not tel:, callto: or sip:");
    }
    const std::string scheme = LowerAsciiText(std::string(link.substr(0, colon)));
    // Cut before the search for "@", so "sip:100?x=a@b" counts as having no user part.
    std::string_view rest = Before(link.substr(colon + 1), '?');
    if (scheme == "callto" && rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
    }
    const std::size_t at = rest.find('@');
    if (scheme == "sip" && at == std::string_view::npos) {
        return Refused(link, "no user part");
    }
    // A tel link keeps its "@" and is refused by the number check.
    if (scheme != "tel" && at != std::string_view::npos) {
        rest = rest.substr(0, at);
    }
    // The ";" cut precedes decoding, so "%3B" ends up in the number and gets it refused.
    const std::optional<std::string> decoded = Decoded(Before(rest, ';'));
    if (!decoded) {
        return Refused(link, "a broken % escape");
    }
    const std::string number = WithoutSeparators(*decoded);
    if (!IsDialableNumber(number)) {
        return Refused(link, number.empty() ? "no number" : "not a number");
    }
    return CDialLink{number, std::string()};
}

std::string ShownLink(std::string_view link) {
    std::string shown;
    for (const char c : link.substr(0, kShownLinkBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? ' ' : byte >= 0x80 ? '?' : c;
    }
    if (link.size() > kShownLinkBytes) {
        shown += "...";
    }
    return shown;
}

}  // namespace kova
