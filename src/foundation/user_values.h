// The per-user values: the system's own store where it has one (the current user's registry),
// else a profile file $XDG_CONFIG_HOME/Tarn/registry.ini whose sections are key paths.
#pragma once

#include <string>

namespace kova {

// $XDG_CONFIG_HOME (default ~/.config) + "/Tarn/registry.ini", where no system store is used.
std::string GetUserValuesPath();

// The main window's "Dial Window Placement" choice; 0 when the key or value is missing.
int ReadDialPlacement();

// Stores the placement; true when written.
bool WriteDialPlacement(int placement);

}  // namespace kova
