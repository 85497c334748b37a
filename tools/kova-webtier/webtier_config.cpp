// The stand-in web tier's configuration file: [webtier], [users], [fields], [checkboxes].
#include "webtier_config.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "config_file.h"
#include "foundation/ascii_text.h"

namespace kova::webtier {
namespace {

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A check box group's suffix goes into a name attribute and a query: keep it plain.
bool IsPlainName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
    });
}

bool ReadSwitch(const std::string& text, bool& value) {
    const std::string word = LowerAsciiText(text);
    if (word == "1" || word == "yes" || word == "on" || word == "true") {
        value = true;
    } else if (word == "0" || word == "no" || word == "off" || word == "false") {
        value = false;
    } else {
        return false;
    }
    return true;
}

// One line of [webtier]; an empty text when it was read, else what is wrong.
std::string ReadTierSetting(const std::string& key, const std::string& value,
                            CWebTierConfig& config) {
    const std::string name = LowerAsciiText(key);
    if (name == "port") {
        return ReadNumber(value, 0, 65535, config.m_nPort) ? "" : "bad port";
    }
    if (name == "context") {
        if (!IsPlainName(value)) {
            return "bad context";
        }
        config.m_strContext = value;
        return "";
    }
    if (name == "guest") {
        return ReadSwitch(value, config.m_bGuest) ? "" : "guest takes yes or no";
    }
    if (name == "reloads") {
        return ReadNumber(value, 1, 9, config.m_nReloads) ? "" : "reloads takes 1 to 9";
    }
    if (name == "reload-delay") {
        return ReadNumber(value, 0, 60000, config.m_nReloadDelayMs) ? "" : "bad reload-delay";
    }
    if (name == "login-delay") {
        return ReadNumber(value, 0, 60000, config.m_nLoginDelayMs) ? "" : "bad login-delay";
    }
    if (name == "hang") {
        return ReadSwitch(value, config.m_bHang) ? "" : "hang takes yes or no";
    }
    if (name == "f-missing") {
        return ReadNumber(value, 0, 1000000, config.m_nMissingLookups) ? "" : "bad f-missing";
    }
    return "unknown webtier setting " + key;
}

}  // namespace

bool CWebTierConfig::Accepts(const std::string& user, const std::string& password) const {
    // Decided before the users are looked up, so an empty login depends on the guest switch alone.
    // An empty name with a password goes on to the lookup.
    if (user.empty() && password.empty()) {
        return m_bGuest;
    }
    const auto found = m_users.find(user);
    return found != m_users.end() && found->second == password;
}

bool ParseWebTierConfig(const std::string& text, CWebTierConfig& config, std::string& error) {
    bool fieldsSeen = false;
    bool checkboxesSeen = false;
    CConfigReader reader;
    reader.m_onSection = [&](const std::string& section) -> std::string {
        if (section == "fields" && !std::exchange(fieldsSeen, true)) {
            config.m_fields.clear();
        } else if (section == "checkboxes" && !std::exchange(checkboxesSeen, true)) {
            config.m_checkboxes.clear();
        } else if (section != "webtier" && section != "users" && section != "fields" &&
                   section != "checkboxes") {
            return "unknown section [" + section + "]";
        }
        return "";
    };
    reader.m_onLine = [&config](const CConfigLine& line) -> std::string {
        const std::string& key = line.m_strKey;
        if (!line.m_bHasEquals || key.empty()) {
            return "expected key = value";
        }
        if (line.m_strSection == "webtier") {
            return ReadTierSetting(key, line.m_strValue, config);
        }
        if (line.m_strSection == "users") {
            config.m_users[key] = line.m_strValue;
            return "";
        }
        if (line.m_strSection == "fields") {
            config.m_fields.emplace_back(key, line.m_strValue);
            return IsDigits(key) ? "" : "a field id is digits only";
        }
        config.m_checkboxes.emplace_back(key, line.m_strValue);
        return IsPlainName(key) ? "" : "bad check box group name";
    };
    return ReadConfigText(text, reader, error);
}

bool LoadWebTierConfig(const std::string& path, CWebTierConfig& config, std::string& error) {
    return LoadConfigFile(
        path,
        [&config](const std::string& text, std::string& wrong) {
            return ParseWebTierConfig(text, config, wrong);
        },
        error);
}

}  // namespace kova::webtier
