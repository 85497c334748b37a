// Locating and creating the data folder from the XDG base-directory variables.
#include "foundation/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/diagnostic_log.h"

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

// The account's home from the password database; "/" when it has none, which a user cannot
// write, so that nothing lands in a folder others share.
std::string AccountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) ==
               ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return "/";
    }
    return found->pw_dir;
}

// Logs a refused folder once, however often it is asked about.
void LogRefusedOnce(const std::string& folder, const std::string& why) {
    static std::mutex lock;
    static std::set<std::string> logged;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!logged.insert(folder).second) {
            return;
        }
    }
    AppendLog("GetDataFolder. " + folder + " " + why +
              ": its settings and command files are not read, and nothing is written there (the "
              "log goes to standard error)");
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

std::string GetUserDataBase() {
    std::string base = EnvPath("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = EnvPath("HOME");
        if (home.empty()) {
            home = AccountHome();
        }
        base = home + (home.back() == '/' ? "" : "/") + ".local/share";
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

bool IsTrustedFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        LogRefusedOnce(folder, "belongs to another user");
        return false;
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        LogRefusedOnce(folder, "can be written by others and cannot be made private");
        return false;
    }
    return true;
}

void GetDataFolder(std::string& path) {
    const std::string base = GetUserDataBase();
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
