// The data folder and the all-users folder: where they are, how they are made, and that the
// working directory never moves.
#include "foundation/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/diagnostic_log.h"
#include "foundation/ini_file.h"
#include "support/captured_stderr.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

// These tests check where the data folder, the settings file, the log and the all-users folder are
// placed, and when the settings in a folder are refused. Most set up a temporary environment
// first, then change variables, modes or owners and ask for the paths again. The fixture prepares
// a folder with files in it, and its helpers tell whether the settings were read and how often a
// refusal was reported. The environment has to exist before the first path is asked for, since the
// paths follow its variables.
std::string WorkingDirectory() {
    return std::filesystem::current_path().string();
}

// Returns only the nine permission bits, without the file type. A failed stat is recorded as a
// test failure but does not stop the test.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(DataFolderTest, FirstUseCreatesThePrivateFolder) {
    test::TempEnvironment env;
    // Without this check a folder that was there already would pass for one made by the call
    // below.
    ASSERT_FALSE(std::filesystem::exists(env.DataFolder()));
    std::string folder;
    GetDataFolder(folder);
    EXPECT_EQ(folder, env.DataFolder());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    // The base folder was missing too and is made the same way.
    EXPECT_EQ(ModeOf(env.Root() + "/data"), 0700u);

    std::string settings;
    GetSettingsFilePath(settings);
    EXPECT_EQ(settings, env.DataFolder() + "/kova.ini");
    EXPECT_EQ(GetLogFilePath(), env.DataFolder() + "/kova4remedy.txt");
}

TEST(DataFolderTest, WorkingDirectoryNeverChanges) {
    test::TempEnvironment env;
    const std::string before = WorkingDirectory();
    std::string path;
    GetDataFolder(path);  // creates it
    GetDataFolder(path);  // finds it
    GetSettingsFilePath(path);
    GetCommonDataFolder(path);
    AppendLog("x");
    // Whether the write succeeds does not matter here, only that it leaves the working directory
    // alone.
    CIniFile().WriteString("Extn", "Device", "1234");
    EXPECT_EQ(WorkingDirectory(), before);
}

TEST(DataFolderTest, BaseFolderFollowsTheEnvironment) {
    test::TempEnvironment env;
    const std::string home = env.Root() + "/home";
    env.Set("HOME", home);
    // The last case also shows that trailing slashes are dropped: "/other//" gives "/other/Tarn".
    const struct {
        std::optional<std::string> dataHome;
        std::string folder;
    } cases[] = {
        {std::nullopt, home + "/.local/share/Tarn"},
        {"relative/data", home + "/.local/share/Tarn"},  // relative paths are ignored
        {env.Root() + "/other//", env.Root() + "/other/Tarn"},
    };
    for (const auto& c : cases) {
        env.Set("XDG_DATA_HOME", c.dataHome);
        std::string folder;
        GetDataFolder(folder);
        EXPECT_EQ(folder, c.folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

TEST(DataFolderTest, WithoutHomeOrDataHomeTheAccountsHomeIsUsed) {
    test::TempEnvironment env;
    env.Set("HOME", std::nullopt);
    env.Set("XDG_DATA_HOME", std::nullopt);
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // Copied at once, because getpwuid may return static storage that a later lookup overwrites.
    const std::string home = account->pw_dir;
    // Only the path: the test must not make folders in the account's real home.
    EXPECT_EQ(GetUserDataBase(), home + (home == "/" ? "" : "/") + ".local/share");
    // rfind with position 0 matches only at the start, so this says that the path does not begin
    // with "/tmp". It presumes an account whose home lies elsewhere.
    EXPECT_NE(GetUserDataBase().rfind("/tmp", 0), 0u);
}

// A data folder with a settings file and a command file in it, and what the client reads.
class UntrustedFolderTest : public ::testing::Test {
  protected:
    UntrustedFolderTest() {
        std::string folder;
        // Asked for first, so that the folder exists before the files are written into it.
        GetDataFolder(folder);
        test::WriteFile(m_env.DataFolder() + "/kova.ini", "[Connection]\nServer=pbx\n");
        test::WriteFile(m_env.DataFolder() + "/call.kov", "1,201");
    }
    bool ReadsSettings() const {
        // The default is empty, so "pbx" can only have come from the file.
        return CIniFile().ReadString("Connection", "Server", "") == "pbx";
    }
    // In the log, or on standard error where the log goes while the folder is refused.
    int RefusalLines() const {
        const std::string log = test::ReadFile(GetLogFilePath()) + m_stderr.Text();
        int lines = 0;
        // Each search starts one past the last hit, so an occurrence is counted once and the loop
        // ends at npos.
        for (std::size_t at = 0;
             (at = log.find("settings and command files are not read", at)) != std::string::npos;
             ++at) {
            ++lines;
        }
        return lines;
    }

    // Must stay above m_stderr, whose initializer uses its root. Members are built in this order
    // and destroyed in reverse.
    test::TempEnvironment m_env;
    test::CCapturedStderr m_stderr{m_env.Root() + "/stderr"};
};

TEST_F(UntrustedFolderTest, TheUsersOwnFolderThatOthersMayWriteIsMadePrivate) {
    for (const unsigned mode : {0770u, 0707u, 0777u, 0755u}) {
        ASSERT_EQ(::chmod(m_env.DataFolder().c_str(), mode), 0);
        EXPECT_TRUE(IsTrustedFolder(m_env.DataFolder())) << std::oct << mode;
        // Read after IsTrustedFolder, which is what changes the mode. 0770, 0707 and 0777 let the
        // group or others write and become 0700; 0755 grants them no writing and is kept.
        EXPECT_EQ(ModeOf(m_env.DataFolder()), mode == 0755u ? 0755u : 0700u) << std::oct << mode;
        EXPECT_TRUE(ReadsSettings());
    }
    EXPECT_EQ(RefusalLines(), 0);
}

TEST_F(UntrustedFolderTest, AFolderOfAnotherOwnerIsNotReadAndIsLoggedOnce) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    // Shows that the settings are readable beforehand, so the refusals below come from the change
    // of owner.
    ASSERT_TRUE(ReadsSettings());
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(m_env.DataFolder().c_str(), kNobody, kNobody), 0);

    EXPECT_FALSE(IsTrustedFolder(m_env.DataFolder()));
    EXPECT_FALSE(ReadsSettings());
    EXPECT_EQ(CIniFile().ReadString("Connection", "Server", "dflt"), "dflt");
    EXPECT_FALSE(CIniFile().WriteString("Connection", "Server", "mine"));
    // The test runs as root, which file permissions would not stop, so an unchanged file shows
    // that the write itself was refused.
    EXPECT_EQ(test::ReadFile(m_env.DataFolder() + "/kova.ini"), "[Connection]\nServer=pbx\n");
    // Four uses of the refused folder came before this, yet only one line was written.
    EXPECT_EQ(RefusalLines(), 1);
}

TEST(DataFolderTest, FallsBackToTheBaseWhenTarnCannotBeMade) {
    test::TempEnvironment env;
    // A plain file takes the folder's name, so the folder cannot be created and the base is
    // returned instead.
    test::WriteFile(env.DataFolder(), "a file where the folder should be");
    std::string folder;
    GetDataFolder(folder);
    EXPECT_EQ(folder, env.Root() + "/data");
}

TEST(DataFolderTest, CommonFolderIsTheFirstConfigDirAndIsNeverCreated) {
    test::TempEnvironment env;
    const std::string root = env.Root();
    // Only the first entry of the colon-separated list counts. In "relative:/x" it is not
    // absolute, so the default is used and "/x" is not tried.
    const struct {
        std::optional<std::string> dirs;
        std::string folder;
    } cases[] = {
        {root + "/common", root + "/common/Tarn"}, {root + "/a/:" + root + "/b", root + "/a/Tarn"},
        {std::nullopt, "/etc/xdg/Tarn"},           {"", "/etc/xdg/Tarn"},
        {"relative:/x", "/etc/xdg/Tarn"},
    };
    for (const auto& c : cases) {
        env.Set("XDG_CONFIG_DIRS", c.dirs);
        std::string folder;
        // Succeeds although the folder does not exist: the call gives a path, not a promise that
        // something is there.
        EXPECT_TRUE(GetCommonDataFolder(folder));
        EXPECT_EQ(folder, c.folder);
    }
    EXPECT_FALSE(std::filesystem::exists(root + "/common"));
    EXPECT_FALSE(std::filesystem::exists(root + "/a"));
}

}  // namespace
}  // namespace kova
