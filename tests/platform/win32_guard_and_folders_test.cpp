// The Windows instance guard (a session mutex) and the application-data folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/data_folder.h"
#include "platform/file_system.h"
#include "platform/instance_guard.h"
#include "platform/user_folders.h"
#include "support/temp_environment.h"

namespace kova {
namespace {

std::string GuardPath(const char* what) {
    return "C:\\any\\folder/{kova-test-" + std::string(what) + "-" +
           std::to_string(::GetCurrentProcessId()) + "}";
}

TEST(Win32InstanceGuardTest, ASecondGuardOfTheSameNameIsRefusedUntilTheFirstGoes) {
    const std::string path = GuardPath("guard");
    std::string failure;
    std::string removedLink;
    auto first = std::make_unique<CInstanceGuard>();
    ASSERT_EQ(first->Acquire(path, failure, removedLink), CInstanceGuard::Result::Taken) << failure;
    EXPECT_TRUE(first->IsHeld());

    CInstanceGuard second;
    EXPECT_EQ(second.Acquire(path, failure, removedLink), CInstanceGuard::Result::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    // The folder part is not the name: the same file name anywhere is the same guard.
    CInstanceGuard elsewhere;
    EXPECT_EQ(
        elsewhere.Acquire("D:\\other\\" + path.substr(path.rfind('/') + 1), failure, removedLink),
        CInstanceGuard::Result::HeldElsewhere);

    // In the session's namespace, under the file name.
    const std::wstring name =
        L"Local\\{kova-test-guard-" + std::to_wstring(::GetCurrentProcessId()) + L"}";
    const HANDLE seen = ::OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    EXPECT_NE(seen, nullptr);
    if (seen != nullptr) {
        ::CloseHandle(seen);
    }

    first.reset();
    CInstanceGuard third;
    EXPECT_EQ(third.Acquire(path, failure, removedLink), CInstanceGuard::Result::Taken) << failure;
    EXPECT_TRUE(removedLink.empty());
    EXPECT_TRUE(SessionRuntimeFolder().empty());
}

TEST(Win32UserFoldersTest, TheDataFolderIsTarnUnderTheRoamingApplicationDataFolder) {
    // No other test may have moved the roaming folder meanwhile.
    const test::SharedUserFoldersLock unmoved;
    // The system's own word for the roaming folder, beside the shell's.
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(UserDataBase(), appData);
    const char* programData = std::getenv("ProgramData");
    ASSERT_NE(programData, nullptr);
    EXPECT_EQ(CommonDataBase(), programData);

    std::string folder;
    GetDataFolder(folder);
    EXPECT_EQ(folder, std::string(appData) + "/Tarn");
    EXPECT_TRUE(IsFolder(folder));
    // The user's own, with no one else allowed to write it, so its files are read.
    EXPECT_EQ(TrustFolder(folder), FolderTrust::Own);
    std::string common;
    ASSERT_TRUE(GetCommonDataFolder(common));
    EXPECT_EQ(common, std::string(programData) + "/Tarn");
}

}  // namespace
}  // namespace kova
