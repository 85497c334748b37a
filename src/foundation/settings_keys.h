// Every section, key and default of the settings file kova.ini, named once.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/ini_file.h"

namespace kova {

struct TextSetting {
    const char* section;
    const char* key;
    const char* defaultText;
    std::size_t bufferSize;
};

struct NumberSetting {
    const char* section;
    const char* key;
    int defaultValue;
};

// Host name or address of the telephony server; "" means none (after the all-users file).
inline constexpr TextSetting kServerSetting{"Connection", "Server", "", CIniFile::kStringBuffer};
// TCP port, decimal (after the all-users file).
inline constexpr TextSetting kPortSetting{"Connection", "Port", "6090", CIniFile::kStringBuffer};
// 0 Minimal, 1 Full; any value but 0 is full logging.
inline constexpr NumberSetting kLoggingLevelSetting{"Logging", "Level", 0};
// 0 Thick, 1 Thin.
inline constexpr NumberSetting kClientTypeSetting{"Extn", "ClientType", 0};
// 0 Full Pop, 1 Minipop.
inline constexpr NumberSetting kPopTypeSetting{"Extn", "poptype", 0};
// The extension last selected, as the server lists it; no default.
inline constexpr TextSetting kDeviceSetting{"Extn", "Device", "", 255};

inline std::string ReadSetting(const CIniFile& ini, const TextSetting& setting) {
    return ini.ReadString(setting.section, setting.key, setting.defaultText, setting.bufferSize);
}

inline int ReadSetting(const CIniFile& ini, const NumberSetting& setting) {
    return ini.ReadInt(setting.section, setting.key, setting.defaultValue);
}

inline bool WriteSetting(const CIniFile& ini, const TextSetting& setting, const std::string& text) {
    return ini.WriteString(setting.section, setting.key, text);
}

inline bool WriteSetting(const CIniFile& ini, const NumberSetting& setting, int value) {
    return ini.WriteInt(setting.section, setting.key, value);
}

}  // namespace kova
