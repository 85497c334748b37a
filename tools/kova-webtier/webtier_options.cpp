// The command line of kova-webtier.
#include "webtier_options.h"

#include "config_file.h"

namespace kova::webtier {

// Reads the command line into CWebTierOptions and lays it over a configuration. The parser stores
// each number as an optional, so ApplyTo can tell an option that was not given from one that
// repeats a default and leaves the config's value in the first case. The guest option can only
// switch guests on, not off. Since reading a file overwrites the same members, ApplyTo must come
// after it for the options to win.
void CWebTierOptions::ApplyTo(CWebTierConfig& config) const {
    config.m_nPort = m_port.value_or(config.m_nPort);
    config.m_nReloads = m_reloads.value_or(config.m_nReloads);
    config.m_nMissingLookups = m_missingLookups.value_or(config.m_nMissingLookups);
    config.m_bGuest = config.m_bGuest || m_bGuest;
}

bool ParseWebTierOptions(const std::vector<std::string>& args, CWebTierOptions& options,
                         std::string& error) {
    // One row for each option that takes a number. The reference ties the row to its member of
    // options, so the loop below stores the value without knowing which option it is.
    struct CNumberOption {
        const char* m_name;
        int m_nLow;
        int m_nHigh;
        std::optional<int>& m_value;
    };
    const CNumberOption numbers[] = {{"--port", 0, 65535, options.m_port},
                                     {"--reloads", 1, 9, options.m_reloads},
                                     {"--f-missing", 0, 1000000, options.m_missingLookups}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a wrong option later in the line still makes the call
            // fail.
            options.m_bHelp = true;
            continue;
        }
        if (arg == "--guest") {
            options.m_bGuest = true;
            continue;
        }
        if (arg == "--config") {
            if (!hasValue) {
                error = "--config needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like: "--config --guest" names a file
            // "--guest". The file is not opened here.
            options.m_strConfig = args[++i];
            continue;
        }
        bool known = false;
        for (const CNumberOption& number : numbers) {
            if (arg != number.m_name) {
                continue;
            }
            known = true;
            int value = 0;
            // hasValue is tested first, so args is not read past its end. arg still refers to the
            // option after the step, so the message names "--port" and not its value. The loop
            // goes on to the later rows, so the names in the table must differ, or a second match
            // would step on once more.
            if (!hasValue || !ReadNumber(args[++i], number.m_nLow, number.m_nHigh, value)) {
                error = arg + " needs a number from " + std::to_string(number.m_nLow) + " to " +
                        std::to_string(number.m_nHigh);
                return false;
            }
            number.m_value = value;
        }
        // The continue above only moves to the next row, so this flag tells whether one of them
        // matched.
        if (!known) {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::string WebTierHelp() {
    return "Usage: kova-webtier [options]\n"
           "A stand-in for the help desk's web tier, on 127.0.0.1 only: a login servlet that\n"
           "sends the browser on to a form page, which the client's web pop fills in.\n"
           "\n"
           "Options:\n"
           "  --port N        port (default 8080; 0 picks a free one)\n"
           "  --config FILE   configuration file (see below)\n"
           "  --guest         let in an empty user name with an empty password\n"
           "  --reloads N     loads of the form page's top document (1 to 9, default 2)\n"
           "  --f-missing N   lookups of F that find it undefined, in each load (default 0)\n"
           "  --help          this text\n"
           "The options win over the configuration file.\n"
           "\n"
           "Pages:\n"
           "  GET /<context>/servlet/ViewFormServlet?form=&server=&mode=[&view=]&username=&pwd=\n"
           "      a known user: a page that goes on to /<context>/forms/<server>/<form>/;\n"
           "      else the login page again, at the same URL\n"
           "  GET /<context>/forms/<server>/<form>/   the form (loads itself ?load=2 ...)\n"
           "  GET /status        counts, every write and tick, the sentinel (texts %XX-escaped)\n"
           "  GET /field/<id>    the last text written into the field, exactly\n"
           "  POST /record       what the form page reports; POST /reset forgets it all\n"
           "\n"
           "At start one line \"kova-webtier listening on 127.0.0.1:PORT\" is printed, then\n"
           "one line an event (login, load, written, ticked, F missing, sentinel). SIGINT or\n"
           "SIGTERM end it.\n"
           "\n"
           "Configuration file (INI-like; # and ; start comments):\n"
           "  [webtier]     port = N, context = arsys, guest = no, reloads = 2,\n"
           "                reload-delay = 0 (ms), f-missing = 0, login-delay = 0 (ms),\n"
           "                hang = no\n"
           "  [users]       name = password (default Demo = demo)\n"
           "  [fields]      field id = label: the elements arid<id> of the form, in order\n"
           "  [checkboxes]  suffix = label: a check box named RCGroup<suffix>\n";
}

}  // namespace kova::webtier
