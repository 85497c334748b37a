// The Windows instance guard (a session mutex) and the application-data folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "platform/file_system.h"
#include "platform/instance_guard.h"
#include "platform/system_facts.h"
#include "platform/user_folders.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"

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

// win32_guard_holder.exe, built beside this program, taking the guard in a process of its own;
// it holds it until its input is closed.
class CGuardHolder {
  public:
    explicit CGuardHolder(const std::string& guardPath) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE childOut = nullptr;
        HANDLE childIn = nullptr;
        if (!::CreatePipe(&m_out, &childOut, &inherited, 0) ||
            !::CreatePipe(&childIn, &m_in, &inherited, 0)) {
            return;
        }
        ::SetHandleInformation(m_out, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(m_in, HANDLE_FLAG_INHERIT, 0);
        std::string program = ProgramPath();
        program = program.substr(0, program.find_last_of("\\/") + 1) + "win32_guard_holder.exe";
        std::wstring command = L"\"" + Wide(program) + L"\" \"" + Wide(guardPath) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &started)) {
            m_process = started.hProcess;
            ::CloseHandle(started.hThread);
        }
        ::CloseHandle(childOut);
        ::CloseHandle(childIn);
    }
    ~CGuardHolder() {
        Release();
        if (m_process != nullptr) {
            ::TerminateProcess(m_process, 3);
            ::CloseHandle(m_process);
        }
        ::CloseHandle(m_out);
    }
    CGuardHolder(const CGuardHolder&) = delete;
    CGuardHolder& operator=(const CGuardHolder&) = delete;

    bool Started() const { return m_process != nullptr; }

    // The holder's first line: "taken", "held elsewhere" or "unavailable".
    std::string Said() {
        std::string line;
        const bool ended = test::WaitFor(
            [&] {
                DWORD waiting = 0;
                if (!::PeekNamedPipe(m_out, nullptr, 0, nullptr, &waiting, nullptr)) {
                    return true;  // the holder ended without a line
                }
                char c = 0;
                DWORD read = 0;
                while (waiting-- > 0 && ::ReadFile(m_out, &c, 1, &read, nullptr) && read == 1) {
                    if (c == '\n') {
                        return true;
                    }
                    if (c != '\r') {
                        line += c;
                    }
                }
                return false;
            },
            std::chrono::seconds(30));
        return ended ? line : "no answer";
    }

    // Ends the holder as a crash would, without letting it release anything itself.
    bool Kill() {
        return ::TerminateProcess(m_process, 3) &&
               ::WaitForSingleObject(m_process, 30000) == WAIT_OBJECT_0;
    }

    // Closes the holder's input, on which it lets the guard go and ends.
    bool Release() {
        if (m_in != nullptr) {
            ::CloseHandle(m_in);
            m_in = nullptr;
        }
        return m_process != nullptr && ::WaitForSingleObject(m_process, 30000) == WAIT_OBJECT_0;
    }

  private:
    static std::wstring Wide(const std::string& text) {
        return std::wstring(text.begin(), text.end());
    }

    HANDLE m_process = nullptr;
    HANDLE m_out = nullptr;
    HANDLE m_in = nullptr;
};

TEST(Win32InstanceGuardTest, AnotherProcessIsRefusedWhileTheGuardIsHeldAndTakesItAfter) {
    const std::string path = GuardPath("other-process");
    std::string failure;
    std::string removedLink;
    {
        CInstanceGuard ours;
        ASSERT_EQ(ours.Acquire(path, failure, removedLink), CInstanceGuard::Result::Taken)
            << failure;
        CGuardHolder refused(path);
        ASSERT_TRUE(refused.Started());
        EXPECT_EQ(refused.Said(), "held elsewhere");
    }
    // Once it went here, the other process is the one instance, until it is killed.
    CGuardHolder holder(path);
    ASSERT_TRUE(holder.Started());
    ASSERT_EQ(holder.Said(), "taken");
    CInstanceGuard second;
    EXPECT_EQ(second.Acquire(path, failure, removedLink), CInstanceGuard::Result::HeldElsewhere);
    ASSERT_TRUE(holder.Kill());
    CInstanceGuard afterTheCrash;
    EXPECT_EQ(afterTheCrash.Acquire(path, failure, removedLink), CInstanceGuard::Result::Taken)
        << failure;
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

TEST(Win32UserFoldersTest, TheDataFolderFollowsTheShellsRoamingFolderNotTheVariable) {
    test::TempEnvironment env;
    // The variable is the process's own copy; the shell's folder is what the system says.
    env.Set("APPDATA", env.Root() + "/not-the-roaming-folder");
    std::string folder;
    GetDataFolder(folder);
    EXPECT_EQ(folder, env.DataFolder());
    EXPECT_TRUE(IsFolder(env.DataFolder()));
    EXPECT_EQ(GetLogFilePath().rfind(env.DataFolder() + "/", 0), 0u) << GetLogFilePath();
}

// The log keeps its file open between lines, and still notices at once when the user's
// roaming folder is moved under it, and again when it is moved back.
TEST(Win32UserFoldersTest, TheLogFollowsTheRoamingFolderWhenItIsMovedBetweenLines) {
    test::TempEnvironment env;
    const auto moveRoamingTo = [](const std::string& folder) {
        const std::wstring wide(folder.begin(), folder.end());
        ASSERT_EQ(::RegSetKeyValueW(
                      HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                      L"AppData", REG_SZ, wide.c_str(),
                      static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    };
    const std::string first = env.DataFolder() + "/kova4remedy.txt";
    const std::string moved = env.Root() + "/moved/Tarn/kova4remedy.txt";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string tag = std::to_string(round);
        AppendLog("before the move " + tag);
        moveRoamingTo(env.Root() + "/moved");
        AppendLog("after the move " + tag);
        moveRoamingTo(env.Root() + "/data");
        AppendLog("moved back " + tag);
        const std::string there = test::ReadFile(first);
        const std::string here = test::ReadFile(moved);
        EXPECT_NE(there.find("before the move " + tag), std::string::npos);
        EXPECT_NE(here.find("after the move " + tag), std::string::npos) << there;
        EXPECT_NE(there.find("moved back " + tag), std::string::npos) << here;
        EXPECT_EQ(here.find("moved back " + tag), std::string::npos);
    }
}

}  // namespace
}  // namespace kova
