// What the system says about itself and the running program: its release, the program's own
// path, how a path resolves and the user's language.
#pragma once

#include <string>

namespace kova {

// The system's release as it names it ("6.1.0-18-amd64"); empty when it does not say.
std::string SystemRelease();

// The running program's own file; empty when the system does not say.
std::string ProgramPath();

// path with links and "." and ".." steps resolved; path itself when that fails.
std::string ResolvedPath(const std::string& path);

// From now on, a write to a pipe or socket whose reader went away fails instead of ending the
// process.
void IgnoreBrokenPipes();

// The user's language as a locale name whose first two letters are the ISO 639 code and whose
// third, if any, is '_', '.' or '@' ("de_DE.UTF-8"); empty when the user chose none.
std::string UserLocaleName();

}  // namespace kova
