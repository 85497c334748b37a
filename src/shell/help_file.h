// Where the program's help page is: beside the program file (a build tree, a portable copy),
// else where the install put it under its prefix; and the address the About box links to.
#pragma once

#include <string>

#include "platform/system_facts.h"

namespace kova {

// The page's file name, the same beside the program and under the prefix.
inline constexpr const char* kHelpFileName = "kova4remedy-help.html";

// For the program at programPath: the page beside it when that exists, else the installed one
// when that exists, else the page beside it (whose absence the opener then reports).
std::string HelpFilePath(const std::string& programPath);

// The About box's link: the build's setting, or when it names none, the help page as a file
// address.
std::string AboutLinkAddress(const std::string& programPath);

}  // namespace kova
