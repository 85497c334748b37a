// "DialPlacement" under Software\Tarn\Tarnpop, in the system's per-user store where it has one,
// else in the per-user value file.
#include "foundation/user_values.h"

#include <cstdint>

#include "foundation/ini_file.h"
#include "platform/user_folders.h"
#include "platform/user_value_store.h"

namespace kova {
namespace {

// The doubled backslashes are C++ escapes; the section name holds single ones.
constexpr const char* kTarnpopKey = "Software\\Tarn\\Tarnpop";
constexpr const char* kDialPlacement = "DialPlacement";

}  // namespace

std::string GetUserValuesPath() {
    return UserValuesFilePath();
}

int ReadDialPlacement() {
    if (const auto store = OpenSystemUserValueStore()) {
        std::int32_t placement = 0;
        return store->ReadInt(kTarnpopKey, kDialPlacement, placement) ? placement : 0;
    }
    return CIniFile(GetUserValuesPath()).ReadInt(kTarnpopKey, kDialPlacement, 0);
}

bool WriteDialPlacement(int placement) {
    if (const auto store = OpenSystemUserValueStore()) {
        return store->WriteInt(kTarnpopKey, kDialPlacement, placement);
    }
    return CIniFile(GetUserValuesPath()).WriteInt(kTarnpopKey, kDialPlacement, placement);
}

}  // namespace kova
