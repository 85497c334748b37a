// Replacing a file's whole contents so that a reader sees the old file or the new one, never a
// part.
#pragma once

#include <string>

namespace kova {

// Writes text to a new file beside path that only the user may read and write, made under a
// name no one else can have taken, then renames it over path. The folder must exist. False
// when any step failed; the new file is then gone.
bool ReplaceFileWith(const std::string& path, const std::string& text);

}  // namespace kova
