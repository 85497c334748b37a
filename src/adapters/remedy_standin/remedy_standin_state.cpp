// Names of the stand-in's start states.
#include "adapters/remedy_standin/remedy_standin_state.h"

#include <array>
#include <utility>

namespace kova {

namespace {

// One table serves both directions, from start state to name and back, and also the list for the
// help text, so the three cannot drift apart. A new state needs a row here and a larger array
// size.
constexpr std::array<std::pair<RemedyStandinStart, const char*>, 5> kNames{{
    {RemedyStandinStart::NotInstalled, "not-installed"},
    {RemedyStandinStart::NotRunning, "not-running"},
    {RemedyStandinStart::RunningWithoutInterface, "no-interface"},
    {RemedyStandinStart::RunningLoggedOut, "logged-out"},
    {RemedyStandinStart::RunningLoggedIn, "logged-in"},
}};

}  // namespace

std::string StandinStartName(RemedyStandinStart start) {
    for (const auto& [value, name] : kNames) {
        if (value == start) {
            return name;
        }
    }
    // A value without a row in the table gives an empty name.
    return {};
}

std::optional<RemedyStandinStart> ParseStandinStart(const std::string& name) {
    for (const auto& [value, text] : kNames) {
        // Compares the text itself, exactly and with case: "Logged-In" is not found.
        if (name == text) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> StandinStartNames() {
    std::vector<std::string> names;
    for (const auto& entry : kNames) {
        names.emplace_back(entry.second);
    }
    return names;
}

}  // namespace kova
