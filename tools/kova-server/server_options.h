// The command line of kova-server and its --help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kova {

struct CServerOptions {
    std::optional<std::string> m_listen;  // overrides the configuration file
    std::optional<int> m_port;
    std::string m_strConfig;
    std::string m_strScript;
    bool m_bVerbose = false;
    bool m_bReadStdin = true;
    bool m_bHelp = false;
};

// False with a message when the arguments (without the program name) cannot be read.
bool ParseServerOptions(const std::vector<std::string>& args, CServerOptions& options,
                        std::string& error);

// The whole --help text: options, configuration file and commands.
std::string ServerHelp();

}  // namespace kova
