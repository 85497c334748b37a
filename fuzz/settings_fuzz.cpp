// Arbitrary bytes as the settings file (and, reversed, as the all-users file): every key of
// the table reads without a crash, one write succeeds, the written value reads back and no
// other value changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/data_folder.h"
#include "foundation/ini_file.h"
#include "foundation/settings_keys.h"

namespace {

struct Key {
    const char* section;
    const char* key;
};

// The table's keys and a few that differ only in case or sit in no section of ours.
constexpr Key kKeys[] = {{"Connection", "Server"},
                         {"Connection", "Port"},
                         {"Logging", "Level"},
                         {"Extn", "ClientType"},
                         {"Extn", "poptype"},
                         {"Extn", "Device"},
                         {"EXTN", "DEVICE"},
                         {"", ""},
                         {"a", "b"},
                         {"Software\\Tarn\\Tarnpop", "DialPlacement"}};

std::string g_root;
std::string g_commonFolder;

void RemoveRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

void Put(const std::string& path, const std::string& content, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        __builtin_trap();
    }
    if (!content.empty() &&
        ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        __builtin_trap();
    }
    ::fchmod(fd, mode);
    ::close(fd);
}

std::vector<std::string> ReadAll(const kova::CIniFile& ini) {
    std::vector<std::string> values;
    for (const Key& key : kKeys) {
        values.push_back(ini.ReadString(key.section, key.key, "<default>"));
        values.push_back(std::to_string(ini.ReadInt(key.section, key.key, -1)));
    }
    values.push_back(kova::ReadSetting(ini, kova::kDeviceSetting));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char root[] = "/tmp/kova-settings-fuzz-XXXXXX";
    if (::mkdtemp(root) == nullptr) {
        std::abort();
    }
    const std::string base = root;
    g_root = base;
    std::atexit(RemoveRoot);
    ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (base + "/common").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    ::mkdir((base + "/common").c_str(), 0755);
    kova::GetCommonDataFolder(g_commonFolder);
    ::mkdir(g_commonFolder.c_str(), 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::string settings;
    kova::GetSettingsFilePath(settings);
    Put(settings, content, 0600);
    Put(g_commonFolder + "/kova.ini", std::string(content.rbegin(), content.rend()), 0644);

    const kova::CIniFile ini;
    std::vector<std::string> before = ReadAll(ini);

    // A key of the table and a value that survives the reader's trimming.
    const std::size_t which = size == 0 ? 0 : data[0] % 6;
    const Key& target = kKeys[which];
    std::string value = "v";
    for (std::size_t i = 1; i < size && value.size() < 16; ++i) {
        const char c = static_cast<char>(data[i]);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            value += c;
        }
    }
    if (!ini.WriteString(target.section, target.key, value)) {
        __builtin_trap();
    }
    if (ini.ReadString(target.section, target.key, "") != value) {
        __builtin_trap();
    }

    // Every other value reads as before.
    const std::vector<std::string> after = ReadAll(ini);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::size_t keyIndex = i / 2;
        const bool touched = keyIndex < sizeof kKeys / sizeof kKeys[0]
                                 ? (keyIndex == which || (which == 5 && keyIndex == 6))
                                 : which == 5;
        if (!touched && before[i] != after[i]) {
            __builtin_trap();
        }
    }
    return 0;
}
