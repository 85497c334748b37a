// Temporary XDG folders for tests.
#include "support/temp_environment.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kova::test {

// Points the XDG variables into a unique new folder for as long as the object lives. Set makes
// each change and notes in m_saved what the variable held before its first one. The destructor
// puts those values back from m_saved, then deletes the folder.
TempEnvironment::TempEnvironment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_root = pattern;
    Set("XDG_DATA_HOME", m_root + "/data");
    Set("XDG_CONFIG_HOME", ConfigHome());
    Set("XDG_CONFIG_DIRS", m_root + "/common");
    Set("XDG_RUNTIME_DIR", m_root + "/run");
    std::filesystem::create_directories(m_root + "/run");
}

TempEnvironment::~TempEnvironment() {
    for (const auto& [name, value] : m_saved) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    std::error_code ignored;
    // A test may have taken access away from the root, which would keep remove_all from emptying
    // it.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_root, ignored);
}

void TempEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
    // Setting a name twice must not save the first test value as the original.
    if (m_saved.find(name) == m_saved.end()) {
        const char* old = std::getenv(name.c_str());
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

}  // namespace kova::test
