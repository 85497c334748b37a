// The user's folders from the XDG base-directory variables and the password database.
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kova {
namespace {

std::string EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // The base-directory rules ignore relative paths.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

const char* EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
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

void DropTrailingSlashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
}

}  // namespace

// $XDG_DATA_HOME, default ~/.local/share, where ~ is $HOME or else the account's home.
std::string UserDataBase() {
    std::string base = EnvPath("XDG_DATA_HOME");
    if (base.empty()) {
        std::string home = EnvPath("HOME");
        if (home.empty()) {
            home = AccountHome();
        }
        base = home + (home.back() == '/' ? "" : "/") + ".local/share";
    }
    DropTrailingSlashes(base);
    return base;
}

// The first entry of $XDG_CONFIG_DIRS, default /etc/xdg.
std::string CommonDataBase() {
    std::string dirs;
    if (const char* value = std::getenv("XDG_CONFIG_DIRS"); value != nullptr && *value != '\0') {
        dirs = value;
    }
    std::string first = dirs.substr(0, dirs.find(':'));
    if (first.empty() || first[0] != '/') {
        first = "/etc/xdg";
    }
    DropTrailingSlashes(first);
    return first;
}

// $XDG_CONFIG_HOME, default ~/.config, + "/Tarn/registry.ini".
std::string UserValuesFilePath() {
    std::string base;
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value != nullptr && value[0] == '/') {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/.config";
    }
    DropTrailingSlashes(base);
    return base + "/Tarn/registry.ini";
}

std::string UserDataBaseInputs() {
    return std::string(EnvValue("XDG_DATA_HOME")) + '\n' + EnvValue("HOME");
}

}  // namespace kova
