// The system's known folders by their ids.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

namespace kova {

// The folder's path as UTF-8 (no trailing slash), following the user's own relocation of it;
// empty when the system has none.
std::string KnownFolderPath(REFKNOWNFOLDERID id);

}  // namespace kova
