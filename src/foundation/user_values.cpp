// "DialPlacement" under Software\Tarn\Tarnpop, kept in the per-user value file.
#include "foundation/user_values.h"

#include "foundation/ini_file.h"
#include "platform/user_folders.h"

namespace kova {
namespace {

constexpr const char* kTarnpopKey = "Software\\Tarn\\Tarnpop";
constexpr const char* kDialPlacement = "DialPlacement";

}  // namespace

std::string GetUserValuesPath() {
    return UserValuesFilePath();
}

int ReadDialPlacement() {
    return CIniFile(GetUserValuesPath()).ReadInt(kTarnpopKey, kDialPlacement, 0);
}

bool WriteDialPlacement(int placement) {
    return CIniFile(GetUserValuesPath()).WriteInt(kTarnpopKey, kDialPlacement, placement);
}

}  // namespace kova
