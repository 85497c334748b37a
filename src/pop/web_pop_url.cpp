// The web form's address: escaping, building and reading back.
#include "pop/web_pop_url.h"

#include "foundation/ascii_text.h"

#include <array>
#include <cctype>
#include <string_view>

namespace kova {
namespace {

// Escapes names for the web form's address, builds that address from the configured parts, and
// reads addresses back for comparison and for the log. EscapeForUrl runs an ordered replacement
// table and then a byte-by-byte pass; BuildViewFormUrl applies it to form, server and view, but
// only checks host and context and takes user and password as escaped already. In the other
// direction, UrlAuthority extracts the host and port that IsWebServer compares with the configured
// server. The functions share no changing state, so each result depends on the arguments alone.
struct CReplacement {
    char m_chFrom;
    const char* m_szTo;
};

// EscapeForUrl applies the rows one after another to the whole text, so their order counts. With
// '%' after ',' the text "a,b" would end as "a%252Cb", and with the space before '+' the plus
// written for a space would become "%2B".
constexpr std::array<CReplacement, 20> kUrlReplacements{{
    {'%', "%25"}, {',', "%2C"}, {'-', "%2D"}, {'.', "%2E"},  {'<', "%3C"},
    {'=', "%3D"}, {'>', "%3E"}, {'~', "%7E"}, {'/', "%2F"},  {':', "%3A"},
    {'?', "%3F"}, {'+', "%2B"}, {' ', "+"},   {'!', "%21"},  {'"', "%22"},
    {'#', "%23"}, {'$', "%24"}, {'&', "%26"}, {'\'', "%27"}, {'*', "%2A"},
}};

// Bytes that may not stand in a URL as they are, beyond those the table handles.
bool MustPercentEncode(unsigned char byte) {
    // '%' is not listed: this test runs on text the table has been through, where each '%' starts
    // an escape.
    return byte < 0x20 || byte >= 0x7F || byte == '\\' || byte == '^' || byte == '`' ||
           byte == '{' || byte == '|' || byte == '}' || byte == '[' || byte == ']' || byte == ';' ||
           byte == '@';
}

// Where a parameter's value ends in an address, or in the text around one: an escaped value
// never holds these.
bool EndsParameterValue(char c) {
    return c == '&' || c == '#' || c == '"' || c == '\'' || c == '<' || c == '>' ||
           std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string PercentByte(unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'%', kHex[byte >> 4], kHex[byte & 0x0F]};
}

std::string ReplaceAll(const std::string& text, char from, const std::string& to) {
    // Builds a new string, so a replacement that holds the searched character, as "%25" holds '%',
    // is not replaced again.
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == from) {
            result += to;
        } else {
            result += c;
        }
    }
    return result;
}

// A part that goes into the address unescaped must not end or bend it.
bool IsPlainAddressPart(const std::string& text, bool allowColon) {
    // An empty text passes, so BuildViewFormUrl tests the host for emptiness itself.
    for (unsigned char c : text) {
        const bool plain =
            std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || (allowColon && c == ':');
        if (!plain) {
            return false;
        }
    }
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = LowerAscii(c);
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    // Negative marks a character that is no hex digit; PercentDecode tests for it before combining
    // two digits.
    return -1;
}

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
}

std::string WithoutDefaultPort(std::string authority) {
    constexpr std::string_view kDefault = ":80";
    // "help:80" becomes "help", while "help:8080" ends in "080" and stays; a bare ":80" is not cut
    // to nothing.
    if (authority.size() > kDefault.size() &&
        authority.compare(authority.size() - kDefault.size(), kDefault.size(), kDefault) == 0) {
        authority.resize(authority.size() - kDefault.size());
    }
    return authority;
}

}  // namespace

std::string EscapeForUrl(const std::string& text) {
    std::string escaped = text;
    for (const CReplacement& step : kUrlReplacements) {
        escaped = ReplaceAll(escaped, step.m_chFrom, step.m_szTo);
    }
    std::string result;
    result.reserve(escaped.size());
    for (char c : escaped) {
        const auto byte = static_cast<unsigned char>(c);
        result += MustPercentEncode(byte) ? PercentByte(byte) : std::string(1, c);
    }
    return result;
}

std::optional<std::string> BuildViewFormUrl(const CViewFormUrlParts& parts, std::string* error) {
    const std::string context = parts.m_strContext.empty() ? "arsys" : parts.m_strContext;
    std::string refusal;
    if (parts.m_strHost.empty() || !IsPlainAddressPart(parts.m_strHost, true)) {
        refusal = "the web server is not a host name with an optional port: " + parts.m_strHost;
    } else if (!IsPlainAddressPart(context, false)) {
        refusal = "the context is not a plain name: " + context;
    }
    if (!refusal.empty()) {
        if (error != nullptr) {
            *error = refusal;
        }
        return std::nullopt;
    }
    std::string url = "http://" + parts.m_strHost + "/" + context +
                      "/servlet/ViewFormServlet?form=" + EscapeForUrl(parts.m_strForm) +
                      "&server=" + EscapeForUrl(parts.m_strServer) +
                      "&mode=" + (parts.m_nPopFormOpenMode == 1 ? "Submit" : "Search");
    if (!parts.m_strView.empty()) {
        url += "&view=" + EscapeForUrl(parts.m_strView);
    }
    // Both go in as they are: escaping them again would turn their '%' into "%25".
    url += "&username=" + parts.m_strUser + "&pwd=" + parts.m_strPassword;
    return url;
}

std::string StarPassword(std::string url) {
    for (std::size_t at = url.find("pwd="); at != std::string::npos; at = url.find("pwd=", at)) {
        // Steps past "pwd=" so that the next search starts behind this value: "pwd=a%2C&x=1"
        // becomes "pwd=****&x=1".
        at += 4;
        for (; at < url.size() && !EndsParameterValue(url[at]); ++at) {
            url[at] = '*';
        }
    }
    return url;
}

std::string UnescapeFirstForLog(std::string url) {
    if (url.find('%') != std::string::npos) {
        ReplaceFirst(url, "%3A", ":");
        ReplaceFirst(url, "%2E", ".");
        ReplaceFirst(url, "%2D", "-");
        ReplaceFirst(url, "%2B", "+");
    }
    return url;
}

std::string PercentDecode(const std::string& url) {
    std::string decoded;
    decoded.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        // A '%' without two hex digits after it is kept as it is: "%41%4" gives "A%4".
        if (url[i] == '%' && i + 2 < url.size() && HexValue(url[i + 1]) >= 0 &&
            HexValue(url[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(url[i + 1]) * 16 + HexValue(url[i + 2]));
            i += 2;
        } else {
            decoded += url[i];
        }
    }
    return decoded;
}

std::string UrlAuthority(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return {};
    }
    const std::string schemeName = LowerAsciiText(url.substr(0, scheme));
    if (schemeName != "http" && schemeName != "https") {
        return {};
    }
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return LowerAsciiText(
        url.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

bool IsWebServer(const std::string& authority, const std::string& webServer) {
    // An empty authority, which UrlAuthority gives for other schemes, never matches, not even an
    // empty setting. Only the setting is lower-cased here, as UrlAuthority has done so for the
    // page.
    return !authority.empty() &&
           WithoutDefaultPort(authority) == WithoutDefaultPort(LowerAsciiText(webServer));
}

}  // namespace kova
