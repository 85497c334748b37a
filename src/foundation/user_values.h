// The per-user value store that stands in for the current user's registry: a profile file
// $XDG_CONFIG_HOME/Tarn/registry.ini whose sections are key paths.
#pragma once

#include <string>

namespace kova {

// $XDG_CONFIG_HOME (default ~/.config) + "/Tarn/registry.ini".
std::string GetUserValuesPath();

// The main window's "Dial Window Placement" choice; 0 when the key or value is missing.
int ReadDialPlacement();

// Stores the placement; true when written.
bool WriteDialPlacement(int placement);

}  // namespace kova
