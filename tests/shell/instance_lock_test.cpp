// The single-instance lock: its file's name and place, a lock seen from another process, and
// a link in the lock file's place removed rather than followed.
#include "shell/instance_lock.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/forked_run.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

using test::ChildRun;
using test::RunInChild;

// Takes the instance lock in a temporary environment and checks the result from two sides: the
// file it leaves on disk, and what a second CInstanceLock gets in a child process. The child hands
// its Acquire result back as its exit code, and the parent's lock object has to stay alive until
// then.
class InstanceLockTest : public ::testing::Test {
  protected:
    test::TempEnvironment m_env;
};

TEST_F(InstanceLockTest, LockFileIsTheGuidInTheRuntimeFolderElseTheDataFolder) {
    const std::string name = kInstanceLockName;
    ASSERT_EQ(name.size(), 38u);
    EXPECT_EQ(name.front(), '{');
    EXPECT_EQ(name.back(), '}');
    // Skips the braces at 0 and 37. Groups of 8, 4, 4, 4 and 12 digits put the dashes at 9, 14, 19
    // and 24; capital hex digits fail.
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            EXPECT_EQ(c, '-') << i;
        } else {
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << i;
        }
    }

    EXPECT_EQ(CInstanceLock::LockFilePath(), m_env.Root() + "/run/" + name);
    CInstanceLock lock;
    ASSERT_EQ(lock.Acquire(), CInstanceLock::Result::Taken);
    struct stat info {};
    ASSERT_EQ(::stat(CInstanceLock::LockFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The path is worked out from the environment at each call, so it changes although the lock
    // taken above is still held.
    m_env.Set("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(CInstanceLock::LockFilePath(), m_env.DataFolder() + "/" + name);
}

TEST_F(InstanceLockTest, LockHeldElsewhereIsSeenFromAnotherProcess) {
    CInstanceLock first;
    ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken);
    const ChildRun child = RunInChild([] {
        CInstanceLock second;
        return static_cast<int>(second.Acquire());
    });
    EXPECT_EQ(child.m_nExitCode, static_cast<int>(CInstanceLock::Result::HeldElsewhere));
}

TEST_F(InstanceLockTest, ALinkInTheLockFilesPlaceIsRemovedNotFollowed) {
    const std::string path = CInstanceLock::LockFilePath();
    const std::string target = m_env.Root() + "/elsewhere";
    for (const bool targetExists : {true, false}) {
        // Clears what the previous round left. Removing a link removes the link itself, and
        // without the target the second round's link dangles.
        std::filesystem::remove(path);
        std::filesystem::remove(target);
        if (targetExists) {
            test::WriteFile(target, "kept");
        }
        std::filesystem::create_symlink(target, path);

        CInstanceLock first;
        ASSERT_EQ(first.Acquire(), CInstanceLock::Result::Taken) << first.Failure();
        EXPECT_EQ(first.RemovedLink(), path);
        // symlink_status does not follow links, so a link still in place would fail here even if
        // it led to a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        if (targetExists) {
            EXPECT_EQ(test::ReadFile(target), "kept");
        } else {
            // Opening a dangling link to create a file would have created its target.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
        }
        // Shows that the lock is on the new file at the path, where another process looks for it.
        const ChildRun second = RunInChild([] {
            CInstanceLock other;
            return static_cast<int>(other.Acquire());
        });
        EXPECT_EQ(second.m_nExitCode, static_cast<int>(CInstanceLock::Result::HeldElsewhere))
            << targetExists;
    }
}

}  // namespace
}  // namespace kova
