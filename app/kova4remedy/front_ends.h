// The front ends this build has, the one the command line picks, and the text of --help.
#pragma once

#include <string>

#include "shell/client_main.h"
#include "shell/command_line.h"

namespace kova {

// The text of --help, ending with the headless console's commands.
std::string ProgramUsage();

// The headless front end with --headless, else the desktop one where this build has it and a
// display is there; none for a command line that ends before a front end runs (a mistake,
// --help, --version). argc and argv are main's: the desktop keeps referring to them.
CClientFrontEnd PickFrontEnd(const CCommandLine& commandLine, int& argc, char** argv);

}  // namespace kova
