// Where the client keeps its files: the per-user data folder, the all-users folder that may
// preset connection settings, and the paths of the files inside them.
#pragma once

#include <string>

namespace kova {

// $XDG_DATA_HOME, default ~/.local/share, where ~ is $HOME or else the account's home from
// the password database (never a shared folder such as /tmp). Not created.
std::string GetUserDataBase();

// GetUserDataBase() + "/Tarn", created with mode 0700 when missing. If it cannot be made, the
// base folder itself. No trailing slash. Never changes the working directory.
void GetDataFolder(std::string& path);

// Whether the client may read settings and command files from folder and write its files into
// it: it must be the user's own and only the user may write it. A folder of the user's that others
// may write is tightened to 0700 first. A folder of another owner is refused with one log line
// (once per folder); so is one that cannot be tightened. A missing folder is refused without a
// line.
bool IsTrustedFolder(const std::string& folder);

// First entry of $XDG_CONFIG_DIRS (default /etc/xdg) + "/Tarn"; never created. True when a
// path was obtained.
bool GetCommonDataFolder(std::string& path);

// Data folder + "/kova.ini".
void GetSettingsFilePath(std::string& path);

// Data folder + "/kova4remedy.txt".
std::string GetLogFilePath();

}  // namespace kova
