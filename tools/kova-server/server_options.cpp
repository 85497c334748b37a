// The command line of kova-server.
#include "server_options.h"

#include <charconv>

#include "control_commands.h"

namespace kova {

// Turns the argument list into a CServerOptions in one pass from left to right, and supplies the
// help text. Options write straight into the caller's struct, so a repeated one takes its last
// value and a failure leaves the earlier ones set. Parsing stops at the first argument it cannot
// accept, with the reason in error.
bool ParseServerOptions(const std::vector<std::string>& args, CServerOptions& options,
                        std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // True when another argument follows, whatever it looks like: "--config --verbose" takes
        // "--verbose" as the file name.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            // Only sets a flag; parsing goes on, so a bad option after --help still fails.
            options.m_bHelp = true;
        } else if (arg == "--verbose" || arg == "-v") {
            options.m_bVerbose = true;
        } else if (arg == "--no-stdin") {
            // Catches a missing value for these three options before their own branches, so the
            // ++i there cannot run past the end of args.
            options.m_bReadStdin = false;
        } else if ((arg == "--listen" || arg == "--config" || arg == "--script") && !hasValue) {
            error = arg + " needs a value";
            return false;
        } else if (arg == "--listen") {
            options.m_listen = args[++i];
        } else if (arg == "--config") {
            options.m_strConfig = args[++i];
        } else if (arg == "--script") {
            options.m_strScript = args[++i];
        } else if (arg == "--port") {
            int port = -1;
            // A missing value becomes an empty string, so it gets the same message as a bad
            // number.
            const std::string value = hasValue ? args[++i] : "";
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The whole text must be the number: "80x" stops at the x and is refused, and "70000"
            // parses but is out of range. Zero is allowed.
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() ||
                port < 0 || port > 65535) {
                error = "--port needs a number from 0 to 65535";
                return false;
            }
            // Set only when the option is given, so a port of 0 differs from no port at all.
            options.m_port = port;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

// The defaults named here are plain text, so a change to a default elsewhere must be repeated in
// it. The commands' own help is appended from CommandHelp.
std::string ServerHelp() {
    return std::string(
               "Usage: kova-server [options]\n"
               "The substitute telephony server: speaks the client's wire protocol on TCP,\n"
               "answers its requests, keeps registrations and calls, and sends call events.\n"
               "\n"
               "Options:\n"
               "  --listen ADDR   address to listen on (default 127.0.0.1)\n"
               "  --port N        port (default 6090; 0 picks a free one)\n"
               "  --config FILE   configuration file (see below)\n"
               "  --script FILE   run the commands of FILE (beside standard input)\n"
               "  --no-stdin      do not read commands from standard input\n"
               "  --verbose       log every frame received and sent on standard error\n"
               "  --help          this text\n"
               "\n"
               "At start one line \"kova-server listening on ADDR:PORT\" is printed. Standard\n"
               "output then carries one confirmation per command and a line for each client\n"
               "connecting, registering and leaving; complaints go to standard error. End of\n"
               "input does not stop the server: quit, SIGINT or SIGTERM do.\n"
               "\n"
               "Configuration file (INI-like; # and ; start comments):\n"
               "  [server]          listen = ADDR, port = N (the options win)\n"
               "  [devices]         one device a line, optionally = its agent id; sent by\n"
               "                    RequestListDevices in this order (default 201 to 205)\n"
               "  [<section>]       key = text: private data for RequestGetPrivateData; the\n"
               "                    text is sent as key=text unless it starts with the key\n"
               "                    ([general] AgentLogin = 0 is sent as AgentLogin=0;\n"
               "                    unknown keys give an empty text)\n"
               "\n") +
           CommandHelp();
}

}  // namespace kova
