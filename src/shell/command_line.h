// The client's command line: what it asks for, read in one pass, and the usage text of --help
// that describes it.
#pragma once

#include <string>
#include <vector>

namespace kova {

// The browser of the web pop as the command line chose it.
struct CBrowserChoice {
    std::string m_strProgram = "chromium";  // --browser <program>: a path or a name on the PATH
    bool m_bHeadless = false;               // --browser-headless

    bool operator==(const CBrowserChoice&) const = default;
};

// --help and --version, which the entry point answers itself.
enum class InfoOption { None, Help, Version };

// What the command line asks for; unknown arguments are passed over.
struct CCommandLine {
    bool m_bHeadless = false;              // --headless, else the desktop front end
    bool m_bSimulator = false;             // the "sim" switch (HasSimulatorSwitch)
    InfoOption m_info = InfoOption::None;  // the first of --help and --version
    std::string m_strStandinStart;         // --remedy <state>; empty when not given
    std::string m_strStandinSeed;          // --remedy-seed <file>; empty when not given
    CBrowserChoice m_browser;
    // The number of a tel:, callto: or sip: link given as an argument; empty when none was.
    std::string m_strDialNumber;
    // What is wrong with the line, without the program's name; empty when nothing is. The
    // first mistake ends the reading.
    std::string m_strError;

    bool operator==(const CCommandLine&) const = default;
};

// Reads the arguments after the program path; an option's value is the next argument, whatever
// it looks like. standinStarts are the states --remedy accepts. Does no I/O.
CCommandLine ParseCommandLine(int argc, char** argv, const std::vector<std::string>& standinStarts);

// The text of --help: the options, the states --remedy accepts, then the front end's commands.
std::string CommandLineUsage(const std::vector<std::string>& standinStarts,
                             const std::string& frontEndCommands);

// The whole command line as one text, program path included: the arguments joined by blanks.
std::string JoinCommandLine(int argc, char** argv);

// True when, after some "-" or "/", the rest of the line is "sim" without regard to case: the
// switch counts only as the last thing on the line.
bool HasSimulatorSwitch(const std::string& commandLine);

}  // namespace kova
