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

namespace kova::test {
namespace {

constexpr const wchar_t* kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr const wchar_t* kRoamingValue = L"AppData";
constexpr const wchar_t* kRoamingDefault = L"%USERPROFILE%\\AppData\\Roaming";
constexpr const wchar_t* kRootPrefix = L"kova-test-";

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
}

TempEnvironment::~TempEnvironment() {
    try {
        SetRoaming(m_savedRoamingType, m_savedRoaming);
    } catch (const std::runtime_error&) {
        // The next test's environment puts the default back.
    }
    for (const auto& [name, value] : m_saved) {
        ::_putenv_s(name.c_str(), value ? value->c_str() : "");
    }
    std::error_code ignored;
    std::filesystem::remove_all(Wide(m_root), ignored);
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
