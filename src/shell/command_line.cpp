// Reading the command line in one pass, the "sim" switch, and the usage text of --help.
#include "shell/command_line.h"

#include <algorithm>
#include <string_view>

#include "foundation/ascii_text.h"
#include "telephony/dial_link.h"

namespace kova {
namespace {

// The separator goes in only once the text has something in it, so {"a", "b"} gives "a, b", one
// name stands alone and an empty list gives an empty text.
std::string JoinedByCommas(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

}  // namespace

// Each branch that takes a value moves i past it, so the value is not read again as an option.
// Fields filled before a mistake keep their values, so callers must look at m_strError first, as
// RunClient does.
CCommandLine ParseCommandLine(int argc, char** argv,
                              const std::vector<std::string>& standinStarts) {
    CCommandLine line;
    // Judged on the joined line rather than per argument, because the switch counts only at the
    // very end; in the loop "-sim" matches no option and is passed over.
    line.m_bSimulator = HasSimulatorSwitch(JoinCommandLine(argc, argv));
    for (int i = 1; i < argc && line.m_strError.empty(); ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--headless") {
            line.m_bHeadless = true;
        } else if (argument == "--help" || argument == "--version") {
            // Reading goes on after --help, so a later mistake still sets m_strError, which
            // RunClient reports ahead of the help text.
            if (line.m_info == InfoOption::None) {
                line.m_info = argument == "--help" ? InfoOption::Help : InfoOption::Version;
            }
        } else if (argument == "--remedy") {
            // hasValue must be tested first: it keeps argv[i + 1] within the argument count. With
            // no states in standinStarts every value is refused.
            if (!hasValue || std::find(standinStarts.begin(), standinStarts.end(), argv[i + 1]) ==
                                 standinStarts.end()) {
                line.m_strError = "--remedy takes one of " + JoinedByCommas(standinStarts);
            } else {
                line.m_strStandinStart = argv[++i];
            }
        } else if (argument == "--remedy-seed") {
            // Without a file it is passed over, as an unknown argument is.
            if (hasValue) {
                // With "--remedy-seed --headless" the seed is "--headless" and m_bHeadless stays
                // false.
                line.m_strStandinSeed = argv[++i];
            }
        } else if (argument == "--browser") {
            // An empty argument is refused like a missing one, so m_strProgram is never set to an
            // empty text here.
            if (!hasValue || argv[i + 1][0] == '\0') {
                line.m_strError = "--browser takes the browser program";
            } else {
                line.m_browser.m_strProgram = argv[++i];
            }
        } else if (argument == "--browser-headless") {
            line.m_browser.m_bHeadless = true;
        } else if (IsDialLink(argument)) {
            const CDialLink link = ReadDialLink(argument);
            // Tested before the link's own refusal, so a second link is reported as one too many
            // even if it could not be dialled anyway.
            if (!line.m_strDialNumber.empty()) {
                line.m_strError = "one link to dial at a time: " + ShownLink(argument);
            } else if (!link.m_strRefusal.empty()) {
                line.m_strError = link.m_strRefusal;
            } else {
                line.m_strDialNumber = link.m_strNumber;
            }
        }
    }
    return line;
}

// The same joined list appears in the --remedy mistake, so both name the same states.
// frontEndCommands comes last and unchanged, and must bring its own line ends.
std::string CommandLineUsage(const std::vector<std::string>& standinStarts,
                             const std::string& frontEndCommands) {
    return "Usage: kova4remedy [--headless] [-sim]\n"
           "       kova4remedy [--headless] tel:<number> | callto:<number> | sip:<number>@<host>\n"
           "       kova4remedy --help | --version\n"
           "\n"
           "Kova for Remedy, the computer-telephony client for help-desk agents.\n"
           "\n"
           "Without --headless the desktop front end opens on the display ($DISPLAY or\n"
           "$WAYLAND_DISPLAY): a tray icon, its menu and the main window.\n"
           "\n"
           "Options:\n"
           "  --headless  run without windows: boxes and dialogs are answered on standard "
           "error,\n"
           "              commands are read from standard input\n"
           "  --help      this text\n"
           "  --version   the program's version\n"
           "  -sim, /sim  as the last word of the line: the call simulator may be used\n"
           "\n"
           "A telephone link dials its number from the registered extension, as the\n"
           "softphone's Dial does: handed to the instance that runs, else once this one is\n"
           "registered.\n"
           "\n"
           "The desktop help-desk client is an in-process stand-in:\n"
           "  --remedy <state>  how it starts: " +
           JoinedByCommas(standinStarts) +
           "\n"
           "                    (default logged-in: pops work at once)\n"
           "  --remedy-seed <file>  entries it holds from the start, for caller lookups:\n"
           "                    \"[form]\" lines, each followed by \"field id=value\" lines\n"
           "\n"
           "The web pop (client type Thin) shows the form in Chromium, driven over a pipe:\n"
           "  --browser <program>  the browser to start (default chromium, looked up on the "
           "PATH)\n"
           "  --browser-headless   run it without a window (tests, unattended use)\n"
           "                    Its profile is the folder browser in the data folder; it "
           "closes\n"
           "                    when the client ends.\n"
           "\n" +
           frontEndCommands;
}

// Argument borders are lost: one argument "a b" reads the same as the two arguments "a" and "b".
std::string JoinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

bool HasSimulatorSwitch(const std::string& commandLine) {
    // Every mark is tried, since earlier ones may belong to paths or options. In "kova4remedy
    // --sim" the mark at 12 leaves "-sim", which fails, and the one at 13 leaves "sim", which
    // matches.
    for (std::string::size_type mark = commandLine.find_first_of("-/"); mark != std::string::npos;
         mark = commandLine.find_first_of("-/", mark + 1)) {
        // The rest runs to the end of the line, so "-sim --headless" does not match. A mark as the
        // last character leaves an empty rest, which substr allows.
        if (EqualsIgnoringAsciiCase(std::string_view(commandLine).substr(mark + 1), "sim")) {
            return true;
        }
    }
    return false;
}

}  // namespace kova
