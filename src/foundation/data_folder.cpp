// Locating and creating the data folder under the user's application-data base.
#include "foundation/data_folder.h"

#include <mutex>
#include <set>

#include "foundation/diagnostic_log.h"
#include "platform/file_system.h"
#include "platform/user_folders.h"

namespace kova {
namespace {

// Works out folder and file paths from environment variables, falling back to the password
// database for the home. The per-user base comes first; GetDataFolder creates it and the subfolder
// on demand, and the settings and log paths are built on its result at each call. The all-users
// path is only computed, never created. A separate check decides by owner and write permissions
// whether a folder may be read from, and a mutex-guarded set keeps its refusals to one log line
// per folder.
constexpr const char* kFolderName = "/Tarn";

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

}  // namespace

std::string GetUserDataBase() {
    return UserDataBase();
}

bool IsTrustedFolder(const std::string& folder) {
    switch (TrustFolder(folder)) {
        case FolderTrust::Missing:
            return false;
        case FolderTrust::OtherOwner:
            LogRefusedOnce(folder, "belongs to another user");
            return false;
        case FolderTrust::OpenToOthers:
            LogRefusedOnce(folder, "can be written by others and cannot be made private");
            return false;
        case FolderTrust::Own:
            break;
    }
    return true;
}

void GetDataFolder(std::string& path) {
    const std::string base = GetUserDataBase();
    MakeFolders(base);
    const std::string candidate = base + kFolderName;
    // Another thread may create it between the look and the mkdir: EEXIST is success then.
    if (IsFolder(candidate) || (MakeFolder(candidate) && IsFolder(candidate))) {
        path = candidate;
    } else {
        path = base;
    }
}

bool GetCommonDataFolder(std::string& path) {
    path = CommonDataBase() + kFolderName;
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
