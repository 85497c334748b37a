// The control commands a person or a script gives the server, one per line: calls from
// outside, link state, faults, raw bytes, hand-made events, waits, listing and quitting.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "event_flood.h"
#include "server_core.h"

namespace kova {

// What a command asks of the program around the core, besides what it did to the core.
struct CCommandResult {
    std::vector<std::string> m_out;  // confirmation lines for standard output
    std::vector<std::string> m_err;  // complaint lines for standard error
    int m_nWaitMs = -1;              // pause the command source this long (-1: no wait)
    std::string m_strAwaitDevice;    // pause it until some client registered this device
    int m_nAwaitClients = 0;         // pause it until this many clients are connected
    int m_nAwaitLimitMs = -1;        // give up either wait after this long (-1: never)
    std::optional<int> m_drop;       // close client connections: 0 every one, else that client
    std::optional<int> m_abandon;    // stop serving connections but keep them open: 0 every one
    std::optional<CFloodOrder> m_flood;
    bool m_bQuit = false;
};

// Runs one command line against the core; frames to send go to out. Blank lines and lines
// starting with # do nothing.
CCommandResult RunCommand(const std::string& line, CServerCore& core, COutbox& out);

// The command summary printed by --help and the help command.
const char* CommandHelp();

}  // namespace kova
