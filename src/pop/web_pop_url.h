// The web form's address: the escaping of the names and login put into it, the checks of the
// configured parts that go in unescaped, and the readings of a loaded page's address.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kova {

// Longer addresses are not opened: cut short, one would post into another form.
inline constexpr std::size_t kMaxViewFormUrlLength = 511;

// The twenty replacements in their order ("%" first, "+" before the space), then every byte a
// URL may not hold as it stands (controls, non-ASCII bytes) as %XX.
std::string EscapeForUrl(const std::string& text);

struct CViewFormUrlParts {
    std::string m_strHost;      // the web server, optionally with ":port"
    std::string m_strServer;    // the A R System server, unescaped
    std::string m_strForm;      // unescaped
    std::string m_strUser;      // escaped already
    std::string m_strPassword;  // escaped already
    std::string m_strContext;   // "arsys" when empty
    std::string m_strView;      // may be empty; escaped here
    int m_nPopFormOpenMode = 1;
};

// The ViewFormServlet address, or nullopt with *error saying which configured part is not
// fit to stand in an address (a host with a path, a quote or a space; such a context).
std::optional<std::string> BuildViewFormUrl(const CViewFormUrlParts& parts, std::string* error);

// The text with the value of every "pwd" parameter of an address in it replaced by asterisks,
// one for each character; nothing else of the text changes.
std::string StarPassword(std::string url);

// The address as the log shows it: the first "%3A", "%2E", "%2D" and "%2B" read back.
std::string UnescapeFirstForLog(std::string url);

// Every %XX of the address read back as its byte; a browser writes a space in a path as %20.
std::string PercentDecode(const std::string& url);

// The host and port of an http(s) address, lower-case; empty when it has none.
std::string UrlAuthority(const std::string& url);

// Whether a loaded page's authority is the configured web server (letters' case and the
// default port aside).
bool IsWebServer(const std::string& authority, const std::string& webServer);

}  // namespace kova
