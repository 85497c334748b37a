// Where the client keeps its files: the per-user data folder, the all-users folder that may
// preset connection settings, and the paths of the files inside them.
#pragma once

#include <string>

namespace kova {

// $XDG_DATA_HOME (default ~/.local/share) + "/Tarn", created with mode 0700 when missing.
// If it cannot be made, the base folder itself. No trailing slash. Never changes the
// working directory.
void GetDataFolder(std::string& path);

// First entry of $XDG_CONFIG_DIRS (default /etc/xdg) + "/Tarn"; never created. True when a
// path was obtained.
bool GetCommonDataFolder(std::string& path);

// Data folder + "/kova.ini".
void GetSettingsFilePath(std::string& path);

// Data folder + "/kova4remedy.txt".
std::string GetLogFilePath();

}  // namespace kova
