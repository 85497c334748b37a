// Temporary data folders for tests under Windows: the shell's roaming application-data folder
// is moved into the temporary folder through the user's shell-folder value, which every test
// program of the same user (under Wine: of the same prefix) reads, so one test at a time holds it.
#include "support/temp_environment.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "foundation/diagnostic_log.h"

namespace kova::test {
namespace {

constexpr const wchar_t* kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const wchar_t* kRoamingValue = L"AppData";
constexpr const wchar_t* kRoamingDefault = L"%USERPROFILE%\\AppData\\Roaming";
constexpr const wchar_t* kRootPrefix = L"kova-test-";
// The client's own per-user values, set aside while a test runs and put back afterwards.
constexpr const wchar_t* kUserValues = L"Software\\Tarn";
constexpr const wchar_t* kSetAsideFolder = L"Software\\kova-test-set-aside";
constexpr const wchar_t* kSetAsideUserValues = L"Software\\kova-test-set-aside\\Tarn";

std::wstring Wide(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

std::string MakeRoot() {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path root = temp / (kRootPrefix + std::to_wstring(random()));
        std::error_code error;
        if (std::filesystem::create_directory(root, error)) {
            const std::u8string name = root.u8string();
            return std::string(name.begin(), name.end());
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

void SetRoaming(DWORD type, const std::wstring& path) {
    const DWORD bytes = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
    if (::RegSetKeyValueW(HKEY_CURRENT_USER, kShellFolders, kRoamingValue, type, path.c_str(),
                          bytes) != ERROR_SUCCESS) {
        throw std::runtime_error("the roaming folder's shell-folder value could not be set");
    }
}

bool KeyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(key);
    return true;
}

// Copies the key from over to, which is made if missing.
void CopyKey(const wchar_t* from, const wchar_t* to) {
    HKEY source = nullptr;
    HKEY target = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, from, 0, KEY_READ, &source) != ERROR_SUCCESS) {
        return;
    }
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                          nullptr) == ERROR_SUCCESS) {
        ::RegCopyTreeW(source, nullptr, target);
        ::RegCloseKey(target);
    }
    ::RegCloseKey(source);
}

// Each test starts without the client's per-user values. A set-aside copy already there was
// left by a test that died and still holds the values from before it, so it is kept.
void SetAsideUserValues() {
    if (!KeyExists(kSetAsideUserValues) && KeyExists(kUserValues)) {
        CopyKey(kUserValues, kSetAsideUserValues);
    }
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kUserValues);
}

void PutBackUserValues() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kUserValues);
    if (KeyExists(kSetAsideUserValues)) {
        CopyKey(kSetAsideUserValues, kUserValues);
    }
    if (KeyExists(kSetAsideFolder)) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kSetAsideFolder);
    }
}

// Removes path and what is under it, each name once. The C++ library's remove_all retries a name
// that stays listed after its deletion, and under Wine a file still open somewhere stays listed
// until its last handle goes: it would spin for ever, holding the shared folders' lock.
void RemoveTree(const std::filesystem::path& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
        std::vector<std::filesystem::path> children;
        for (std::filesystem::directory_iterator it(path, ignored), end; !ignored && it != end;
             it.increment(ignored)) {
            children.push_back(it->path());
        }
        for (const auto& child : children) {
            RemoveTree(child);
        }
    }
    std::filesystem::remove(path, ignored);
}

}  // namespace

SharedUserFoldersLock::SharedUserFoldersLock()
    : m_mutex(::CreateMutexW(nullptr, FALSE, L"Local\\kova-test-user-shell-folders")) {
    if (m_mutex == nullptr) {
        throw std::runtime_error("the user folders' lock could not be made");
    }
    // An abandoned lock (a test that died) is ours as well.
    const DWORD waited = ::WaitForSingleObject(m_mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(m_mutex);
        throw std::runtime_error("the user folders' lock could not be taken");
    }
}

SharedUserFoldersLock::~SharedUserFoldersLock() {
    ::ReleaseMutex(m_mutex);
    ::CloseHandle(m_mutex);
}

TempEnvironment::TempEnvironment() {
    m_root = MakeRoot();
    wchar_t saved[MAX_PATH * 2] = {};
    DWORD bytes = sizeof(saved);
    DWORD type = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, kShellFolders, kRoamingValue,
                       RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, saved,
                       &bytes) == ERROR_SUCCESS &&
        std::wstring(saved).find(kRootPrefix) == std::wstring::npos) {
        m_savedRoaming = saved;
        m_savedRoamingType = type;
    } else {
        // Missing, or left behind by a test that died while it held the folder.
        m_savedRoaming = kRoamingDefault;
        m_savedRoamingType = REG_EXPAND_SZ;
    }
    // With a slash, as the core joins its own names, so DataFolder() is the core's own text.
    SetRoaming(REG_SZ, Wide(m_root + "/data"));
    SetAsideUserValues();
}

TempEnvironment::~TempEnvironment() {
    // The process's log keeps its file open between lines; a file open cannot leave its folder
    // on Windows, so it is closed (and deleted) while the folder is still the data folder.
    DeleteLogFile();
    PutBackUserValues();
    try {
        SetRoaming(m_savedRoamingType, m_savedRoaming);
    } catch (const std::runtime_error&) {
        // The next test's environment puts the default back.
    }
    for (const auto& [name, value] : m_saved) {
        ::_putenv_s(name.c_str(), value ? value->c_str() : "");
    }
    RemoveTree(Wide(m_root));
}

// An empty value is how the C runtime unsets a variable.
void TempEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
    if (m_saved.find(name) == m_saved.end()) {
        const char* old = std::getenv(name.c_str());
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::_putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace kova::test
