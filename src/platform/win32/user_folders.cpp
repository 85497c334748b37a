// The user's folders: the roaming application-data folder and the common application-data
// folder, as the shell knows them.
#include "platform/user_folders.h"

#include "platform/win32/known_folder.h"

namespace kova {

std::string UserDataBase() {
    return KnownFolderPath(FOLDERID_RoamingAppData);
}

std::string CommonDataBase() {
    return KnownFolderPath(FOLDERID_ProgramData);
}

// Until the per-user values go to the registry, they are kept in our profile format beside the
// data folder, where the POSIX build keeps them under its own configuration folder.
std::string UserValuesFilePath() {
    return UserDataBase() + "\\Tarn\\registry.ini";
}

// The folder itself: the user's relocation of it in the registry is what moves it.
std::string UserDataBaseInputs() {
    return UserDataBase();
}

}  // namespace kova
