// The states the desktop-client stand-in can start in, and their names on a command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kova {

enum class RemedyStandinStart {
    NotInstalled,             // the application class is not registered
    NotRunning,               // installed; the first pop starts it and has to log in
    RunningWithoutInterface,  // an instance runs but does not offer the application interface
    RunningLoggedOut,         // running, no user logged in (login state 0)
    RunningLoggedIn,          // running with a logged-in user: pops work at once
};

// "not-installed", "not-running", "no-interface", "logged-out", "logged-in".
std::string StandinStartName(RemedyStandinStart start);
std::optional<RemedyStandinStart> ParseStandinStart(const std::string& name);
// The names above, in that order.
std::vector<std::string> StandinStartNames();

}  // namespace kova
