// The command line of kova-webtier and its --help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "webtier_config.h"

namespace kova::webtier {

struct CWebTierOptions {
    std::string m_strConfig;
    // These override the configuration file.
    std::optional<int> m_port;
    std::optional<int> m_reloads;
    std::optional<int> m_missingLookups;
    bool m_bGuest = false;
    bool m_bHelp = false;

    // Puts the overriding options into the configuration read from the file.
    void ApplyTo(CWebTierConfig& config) const;
};

// False with a message when the arguments (without the program name) cannot be read.
bool ParseWebTierOptions(const std::vector<std::string>& args, CWebTierOptions& options,
                         std::string& error);

// The whole --help text: options, configuration file, pages and output.
std::string WebTierHelp();

}  // namespace kova::webtier
