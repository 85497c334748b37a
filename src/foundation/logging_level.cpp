// Reading and writing [Logging] Level of the settings file.
#include "foundation/logging_level.h"

#include "foundation/ini_file.h"
#include "foundation/settings_keys.h"

namespace kova {
namespace {

// The level is read as at most 255 characters.
constexpr std::size_t kLevelBuffer = 256;

}  // namespace

int GetLoggingLevel() {
    const CIniFile ini;
    return ParseLeadingInt(ini.ReadString(kLoggingLevelSetting.section, kLoggingLevelSetting.key,
                                          std::string(), kLevelBuffer));
}

bool SetLoggingLevel(int level) {
    return WriteSetting(CIniFile(), kLoggingLevelSetting, level);
}

}  // namespace kova
