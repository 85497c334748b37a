// "DialPlacement" under Software\Tarn\Tarnpop, kept in the per-user value file.
#include "foundation/user_values.h"

#include <cstdlib>

#include "foundation/ini_file.h"

namespace kova {
namespace {

// The doubled backslashes are C++ escapes; the section name holds single ones.
constexpr const char* kTarnpopKey = "Software\\Tarn\\Tarnpop";
constexpr const char* kDialPlacement = "DialPlacement";

// An unset, empty or relative XDG_CONFIG_HOME falls through to HOME, and an unusable HOME gives
// /tmp/.config.
std::string ConfigHome() {
    // The base-directory rules ignore relative paths.
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value != nullptr && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.config";
}

}  // namespace

std::string GetUserValuesPath() {
    std::string base = ConfigHome();
    // Trims trailing slashes, so "/home/u//" gives "/home/u/Tarn/registry.ini"; the size check
    // stops at a lone "/".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/Tarn/registry.ini";
}

// The path is worked out afresh on each call, so nothing is cached between calls.
int ReadDialPlacement() {
    return CIniFile(GetUserValuesPath()).ReadInt(kTarnpopKey, kDialPlacement, 0);
}

bool WriteDialPlacement(int placement) {
    return CIniFile(GetUserValuesPath()).WriteInt(kTarnpopKey, kDialPlacement, placement);
}

}  // namespace kova
