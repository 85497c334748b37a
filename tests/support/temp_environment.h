// A fresh temporary home for one test: the XDG folders (on Windows the roaming application-data
// folder) point into it, so nothing the test does touches the user's files; on Windows the
// client's per-user registry values are set aside as well. Restores the variables and removes
// the folder afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kova::test {

#ifdef _WIN32
// Held while a test moves or reads the user's shell folders, which all test programs of the
// user share (under Wine: of the prefix), so parallel tests take turns.
class SharedUserFoldersLock {
  public:
    SharedUserFoldersLock();
    ~SharedUserFoldersLock();
    SharedUserFoldersLock(const SharedUserFoldersLock&) = delete;
    SharedUserFoldersLock& operator=(const SharedUserFoldersLock&) = delete;

  private:
    void* m_mutex;
};
#endif

class TempEnvironment {
  public:
    TempEnvironment();
    ~TempEnvironment();
    TempEnvironment(const TempEnvironment&) = delete;
    TempEnvironment& operator=(const TempEnvironment&) = delete;

    const std::string& Root() const { return m_root; }
    // $XDG_DATA_HOME/Tarn, the data folder the code under test will use.
    std::string DataFolder() const { return m_root + "/data/Tarn"; }
    // $XDG_CONFIG_DIRS's first entry + "/Tarn", the all-users folder (not created).
    std::string CommonFolder() const { return m_root + "/common/Tarn"; }
    std::string ConfigHome() const { return m_root + "/config"; }

    // Sets (or with nullopt unsets) a variable until the environment is destroyed.
    void Set(const std::string& name, const std::optional<std::string>& value);

  private:
#ifdef _WIN32
    // One test at a time moves the user's shell folders.
    SharedUserFoldersLock m_lock;
    std::wstring m_savedRoaming;
    unsigned long m_savedRoamingType = 0;
#endif
    std::string m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Whole-file helpers for tests.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace kova::test
