// The client's command line: the text it is scanned as, the "sim" switch, and the options the
// entry point answers itself.
#pragma once

#include <string>

namespace kova {

// The whole command line as one text, program path included: the arguments joined by blanks.
std::string JoinCommandLine(int argc, char** argv);

// True when, after some "-" or "/", the rest of the line is "sim" without regard to case: the
// switch counts only as the last thing on the line.
bool HasSimulatorSwitch(const std::string& commandLine);

// The first of "--help" and "--version" among the arguments (not the program path); empty
// when neither is given.
std::string FindInfoOption(int argc, char** argv);

}  // namespace kova
