// A fresh temporary home for one test: the XDG folders point into it, so nothing the test
// does touches the user's files. Restores the variables and removes the folder afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kova::test {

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
    std::string m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Whole-file helpers for tests.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace kova::test
