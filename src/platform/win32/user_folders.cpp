// The user's folders: the roaming application-data folder and the common application-data
// folder, as the shell knows them.
#include "platform/user_folders.h"

#include <windows.h>

#include <mutex>

#include "platform/win32/known_folder.h"
#include "platform/win32/unique_handle.h"

namespace kova {
namespace {

// The key the user's relocation of the shell's folders is written to, which the shell reads.
constexpr const wchar_t* kUserShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The roaming folder, asked of the shell again only after a value under the user's shell-folder
// key was set: the log asks at every line, and asking the shell costs far more than a line.
// Where the key cannot be watched, the shell is asked every time.
class CRoamingFolderWatch {
  public:
    CRoamingFolderWatch() : m_changed(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        if (m_changed && ::RegOpenKeyExW(HKEY_CURRENT_USER, kUserShellFolders, 0, KEY_NOTIFY,
                                         &m_key) != ERROR_SUCCESS) {
            m_key = nullptr;
        }
    }
    ~CRoamingFolderWatch() {
        if (m_key != nullptr) {
            ::RegCloseKey(m_key);
        }
    }
    CRoamingFolderWatch(const CRoamingFolderWatch&) = delete;
    CRoamingFolderWatch& operator=(const CRoamingFolderWatch&) = delete;

    std::string RoamingFolder() {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (!m_bWatching || ::WaitForSingleObject(m_changed.Get(), 0) != WAIT_TIMEOUT) {
            // Watched again before the shell is asked, so that a change between the two is not
            // missed. Thread-agnostic: the watch outlives the thread that set it.
            m_bWatching = m_key != nullptr &&
                          ::RegNotifyChangeKeyValue(
                              m_key, FALSE, REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_THREAD_AGNOSTIC,
                              m_changed.Get(), TRUE) == ERROR_SUCCESS;
            m_strFolder = UserDataBase();
        }
        return m_strFolder;
    }

  private:
    std::mutex m_lock;
    CUniqueHandle m_changed;
    HKEY m_key = nullptr;
    bool m_bWatching = false;
    std::string m_strFolder;
};

}  // namespace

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
    static CRoamingFolderWatch watch;
    return watch.RoamingFolder();
}

}  // namespace kova
