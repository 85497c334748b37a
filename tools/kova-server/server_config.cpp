// The server's configuration file: [server], [devices] and private-data sections.
#include "server_config.h"

#include <algorithm>

#include "config_file.h"
#include "foundation/ascii_text.h"

namespace kova {
namespace {

// A line of [devices], [server] or a private-data section: empty when it was read, else what
// is wrong.
std::string ReadServerLine(const CConfigLine& line, CServerConfig& config) {
    const std::string& key = line.m_strKey;
    const std::string& value = line.m_strValue;
    if (line.m_strSection == "devices") {
        if (key.empty() || key.find_first_of(" \t;") != std::string::npos) {
            return "bad device";
        }
        if (!config.IsConfiguredDevice(key)) {
            config.m_devices.push_back(key);
        }
        if (!value.empty()) {
            config.m_agents[key] = value;
        }
        return "";
    }
    if (!line.m_bHasEquals || key.empty()) {
        return "expected key = value";
    }
    if (line.m_strSection == "server") {
        const std::string name = LowerAsciiText(key);
        if (name == "listen") {
            config.m_strListen = value;
            return "";
        }
        if (name == "port") {
            return ReadNumber(value, 0, 65535, config.m_nPort) ? "" : "bad port";
        }
        return "unknown server setting " + key;
    }
    config.m_privateData[line.m_strSection + "/" + LowerAsciiText(key)] = value;
    return "";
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
    const auto found = m_privateData.find(LowerAsciiText(section) + "/" + LowerAsciiText(key));
    if (found == m_privateData.end()) {
        return {};
    }
    const std::string& value = found->second;
    return value.compare(0, key.size(), key) == 0 ? value : key + "=" + value;
}

bool ParseServerConfig(const std::string& text, CServerConfig& config, std::string& error) {
    bool devicesSeen = false;
    CConfigReader reader;
    reader.m_onSection = [&](const std::string& section) {
        if (section == "devices" && !devicesSeen) {
            config.m_devices.clear();
            devicesSeen = true;
        }
        return std::string();
    };
    reader.m_onLine = [&](const CConfigLine& line) { return ReadServerLine(line, config); };
    return ReadConfigText(text, reader, error);
}

bool LoadServerConfig(const std::string& path, CServerConfig& config, std::string& error) {
    return LoadConfigFile(
        path,
        [&config](const std::string& text, std::string& wrong) {
            return ParseServerConfig(text, config, wrong);
        },
        error);
}

}  // namespace kova
