// The name of the instance channel's pipe for a channel's path.
#pragma once

#include <string>

namespace kova {

// \\.\pipe\ and a name of the path's file name, the session and a digest of the whole path.
std::wstring InstancePipeName(const std::string& path);

}  // namespace kova
