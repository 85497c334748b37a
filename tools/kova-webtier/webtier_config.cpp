// The stand-in web tier's configuration file: [webtier], [users], [fields], [checkboxes].
#include "webtier_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace kova::webtier {
namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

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
    const std::string word = Lowered(text);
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
    const std::string name = Lowered(key);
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
    if (user.empty() && password.empty()) {
        return m_bGuest;
    }
    const auto found = m_users.find(user);
    return found != m_users.end() && found->second == password;
}

bool ReadNumber(const std::string& text, int low, int high, int& number) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    number = value;
    return true;
}

bool ParseWebTierConfig(const std::string& text, CWebTierConfig& config, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::string section;
    bool fieldsSeen = false;
    bool checkboxesSeen = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        line = Trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                error = where + "bad section header";
                return false;
            }
            section = Lowered(Trimmed(line.substr(1, line.size() - 2)));
            if (section == "fields" && !std::exchange(fieldsSeen, true)) {
                config.m_fields.clear();
            } else if (section == "checkboxes" && !std::exchange(checkboxesSeen, true)) {
                config.m_checkboxes.clear();
            } else if (section != "webtier" && section != "users" && section != "fields" &&
                       section != "checkboxes") {
                error = where + "unknown section [" + section + "]";
                return false;
            }
            continue;
        }
        const auto equals = line.find('=');
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value =
            equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
        std::string wrong;
        if (section.empty()) {
            wrong = "setting outside a section";
        } else if (equals == std::string::npos || key.empty()) {
            wrong = "expected key = value";
        } else if (section == "webtier") {
            wrong = ReadTierSetting(key, value, config);
        } else if (section == "users") {
            config.m_users[key] = value;
        } else if (section == "fields") {
            wrong = IsDigits(key) ? "" : "a field id is digits only";
            config.m_fields.emplace_back(key, value);
        } else {
            wrong = IsPlainName(key) ? "" : "bad check box group name";
            config.m_checkboxes.emplace_back(key, value);
        }
        if (!wrong.empty()) {
            error = where + wrong;
            return false;
        }
    }
    return true;
}

bool LoadWebTierConfig(const std::string& path, CWebTierConfig& config, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (!ParseWebTierConfig(content.str(), config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace kova::webtier
