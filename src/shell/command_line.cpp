// Scanning the command line for the "sim" switch and the information options.
#include "shell/command_line.h"

#include <cctype>

namespace kova {
namespace {

// Two views of the same arguments are used here: the simulator switch is sought in the joined
// text, while the information options must equal one whole argument, case included. EqualsNoCase
// lowers only the text, so its word must be given in lower case.
bool EqualsNoCase(const std::string& text, std::string::size_type from, const char* word) {
    std::string::size_type i = from;
    for (; *word != '\0'; ++word, ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != *word) {
            return false;
        }
    }
    return i == text.size();
}

}  // namespace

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
    for (std::string::size_type mark = commandLine.find_first_of("-/"); mark != std::string::npos;
         mark = commandLine.find_first_of("-/", mark + 1)) {
        // Every mark is tried because earlier ones may belong to a path: "/opt/my-app /SIM" fails
        // at the first three and matches at the last.
        if (EqualsNoCase(commandLine, mark + 1, "sim")) {
            return true;
        }
    }
    return false;
}

std::string FindInfoOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "--version") {
            return argument;
        }
    }
    return {};
}

}  // namespace kova
