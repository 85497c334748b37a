// Locating and creating the data folder from the XDG base-directory variables.
#include "foundation/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace kova {
namespace {

constexpr const char* kFolderName = "/Tarn";

std::string EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // The base-directory rules ignore relative paths.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string UserDataBase() {
    std::string base = EnvPath("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = EnvPath("HOME");
        base = (home.empty() ? std::string("/tmp") : home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p with mode 0700 for every folder it creates.
bool MakeFolders(const std::string& path) {
    if (IsDirectory(path)) {
        return true;
    }
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) && IsDirectory(path);
}

}  // namespace

void GetDataFolder(std::string& path) {
    const std::string base = UserDataBase();
    MakeFolders(base);
    const std::string candidate = base + kFolderName;
    // Another thread may create it between the look and the mkdir: EEXIST is success then.
    if (IsDirectory(candidate) || ::mkdir(candidate.c_str(), 0700) == 0 || IsDirectory(candidate)) {
        path = candidate;
    } else {
        path = base;
    }
}

bool GetCommonDataFolder(std::string& path) {
    std::string dirs;
    if (const char* value = std::getenv("XDG_CONFIG_DIRS"); value != nullptr && *value != '\0') {
        dirs = value;
    }
    std::string first = dirs.substr(0, dirs.find(':'));
    if (first.empty() || first[0] != '/') {
        first = "/etc/xdg";
    }
    while (first.size() > 1 && first.back() == '/') {
        first.pop_back();
    }
    path = first + kFolderName;
    return !path.empty();
}

void GetSettingsFilePath(std::string& path) {
    GetDataFolder(path);
    path += "/kova.ini";
}

std::string GetLogFilePath() {
    std::string path;
    GetDataFolder(path);
    return path + "/kova4remedy.txt";
}

}  // namespace kova
