// The server's configuration file: [server], [devices] and private-data sections.
#include "server_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace kova {
namespace {

// Turns INI-like text into a CServerConfig and answers lookups on it. LoadServerConfig reads the
// file and hands its text to ParseServerConfig, which goes line by line, remembers the current
// section in lower case and writes straight into the caller's config; a bad line stops the parse,
// and what was read before it stays in config. Section names and private-data keys are stored in
// lower case and PrivateDataText lowers its arguments the same way, while device names keep their
// case.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Accepts 0 to 65535 and writes port only on success. from_chars must stop exactly at the end of
// the text, so 6090 passes while 6090x, +6090 and 70000 fail.
bool ReadPort(const std::string& text, int& port) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < 0 ||
        value > 65535) {
        return false;
    }
    port = value;
    return true;
}

}  // namespace

bool CServerConfig::IsConfiguredDevice(const std::string& device) const {
    return std::find(m_devices.begin(), m_devices.end(), device) != m_devices.end();
}

std::string CServerConfig::DeviceListText() const {
    std::string text;
    for (const std::string& device : m_devices) {
        text += device + ";";
    }
    return text;
}

std::string CServerConfig::AgentId(const std::string& device) const {
    const auto found = m_agents.find(device);
    return found == m_agents.end() ? std::string() : found->second;
}

std::string CServerConfig::PrivateDataText(const std::string& section,
                                           const std::string& key) const {
    const auto found = m_privateData.find(Lower(section) + "/" + Lower(key));
    if (found == m_privateData.end()) {
        return {};
    }
    const std::string& value = found->second;
    // The prefix test is case-sensitive and uses the key as requested: with the default value 0, a
    // request for AgentLogin in General gives AgentLogin=0.
    return value.compare(0, key.size(), key) == 0 ? value : key + "=" + value;
}

bool ParseServerConfig(const std::string& text, CServerConfig& config, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::string section;
    bool devicesSeen = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                error = where + "bad section header";
                return false;
            }
            section = Lower(Trim(line.substr(1, line.size() - 2)));
            // Only the first [devices] header empties the list; a later one adds to it.
            if (section == "devices" && !devicesSeen) {
                config.m_devices.clear();
                devicesSeen = true;
            }
            continue;
        }
        const auto equals = line.find('=');
        // Without an equals sign substr takes the whole line, so a [devices] line may be just 201,
        // or 201 = 7001 to give an agent id too.
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        if (section.empty()) {
            error = where + "setting outside a section";
            return false;
        }
        if (section == "devices") {
            // A semicolon inside a name would read as two devices in DeviceListText, where it ends
            // each entry.
            if (key.empty() || key.find_first_of(" \t;") != std::string::npos) {
                error = where + "bad device";
                return false;
            }
            // A repeated device keeps its first place in the list, but a later non-empty value
            // replaces its agent id.
            if (!config.IsConfiguredDevice(key)) {
                config.m_devices.push_back(key);
            }
            if (!value.empty()) {
                config.m_agents[key] = value;
            }
            continue;
        }
        if (equals == std::string::npos || key.empty()) {
            error = where + "expected key = value";
            return false;
        }
        if (section == "server") {
            const std::string name = Lower(key);
            if (name == "listen") {
                config.m_strListen = value;
            } else if (name == "port") {
                if (!ReadPort(value, config.m_nPort)) {
                    error = where + "bad port";
                    return false;
                }
            } else {
                error = where + "unknown server setting " + key;
                return false;
            }
            continue;
        }
        config.m_privateData[section + "/" + Lower(key)] = value;
    }
    return true;
}

bool LoadServerConfig(const std::string& path, CServerConfig& config, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (!ParseServerConfig(content.str(), config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace kova
