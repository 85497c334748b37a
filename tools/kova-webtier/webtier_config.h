// CWebTierConfig: what the stand-in web tier is set up with (port, context, users, the form's
// fields and check box groups, the form page's switches) and the reader of its file.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kova::webtier {

struct CWebTierConfig {
    int m_nPort = 8080;
    // The web application context: the first segment of every page's path.
    std::string m_strContext = "arsys";
    // User name to password; both compared byte for byte.
    std::map<std::string, std::string> m_users = {{"Demo", "demo"}};
    // Whether an empty user name with an empty password is let in (a cancelled login).
    bool m_bGuest = false;
    // How often the form page loads its top document before it stays (1 to 9).
    int m_nReloads = 2;
    // Milliseconds between a finished load and the next one.
    int m_nReloadDelayMs = 0;
    // How many lookups of F in each load of the form page find it undefined.
    int m_nMissingLookups = 0;
    // Milliseconds the login's answer is held back, as by a slow web tier.
    int m_nLoginDelayMs = 0;
    // Whether the form page's last load then runs a script that never ends: a hung page.
    bool m_bHang = false;
    // Field ids (digits) and their labels, in page order; by default those of the demo's
    // pop configuration.
    std::vector<std::pair<std::string, std::string>> m_fields = {
        {"536870913", "This DN"},   {"536870914", "Call id"},  {"536870915", "Caller id"},
        {"536870916", "Called id"}, {"536870917", "Alerted"},  {"536870918", "Answered"},
        {"536870920", "User data"}, {"536870921", "Agent id"}, {"536870924", "Digits"}};
    // Check box group name suffixes and their labels, in page order.
    std::vector<std::pair<std::string, std::string>> m_checkboxes = {{"536870925", "Call back"}};

    bool Accepts(const std::string& user, const std::string& password) const;
};

// Reads a configuration text over the defaults in config. A [fields] or [checkboxes] section
// replaces the default ones. False with a message naming the line when it cannot be read.
bool ParseWebTierConfig(const std::string& text, CWebTierConfig& config, std::string& error);
bool LoadWebTierConfig(const std::string& path, CWebTierConfig& config, std::string& error);

}  // namespace kova::webtier
