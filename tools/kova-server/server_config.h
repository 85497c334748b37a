// CServerConfig: what the server is set up with (address, port, devices and their agent ids,
// the private-data texts) and the reader of its INI-like configuration file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kova {

struct CServerConfig {
    std::string m_strListen = "127.0.0.1";
    int m_nPort = 6090;
    // In the order configured; the device list is sent in this order.
    std::vector<std::string> m_devices = {"201", "202", "203", "204", "205"};
    // Device to the agent id its call events carry.
    std::map<std::string, std::string> m_agents;
    // "section/key" in lower case to the configured value.
    std::map<std::string, std::string> m_privateData = {{"general/agentlogin", "0"}};

    bool IsConfiguredDevice(const std::string& device) const;
    // Every device followed by ";".
    std::string DeviceListText() const;
    // The agent id of a device, empty when none is configured.
    std::string AgentId(const std::string& device) const;
    // The text sent for a private-data request: the configured value when it already starts
    // with the key, else key + "=" + value; empty for a section and key never configured.
    std::string PrivateDataText(const std::string& section, const std::string& key) const;
};

// Reads a configuration text over the defaults in config. A [devices] section replaces the
// default devices. False with a message naming the line when the text cannot be read.
bool ParseServerConfig(const std::string& text, CServerConfig& config, std::string& error);
bool LoadServerConfig(const std::string& path, CServerConfig& config, std::string& error);

}  // namespace kova
