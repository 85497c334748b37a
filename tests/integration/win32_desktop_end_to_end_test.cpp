// The Windows kova4remedy with its Win32 desktop front end under Wine, against the Linux
// kova-server over loopback and the stand-in automation server over COM: a rung call popped
// into the stand-in server and each call's entry kept, the caller lookup, the desktop help-desk
// client not installed, its server killed between pops, and the session's end at log-off. The
// agent's ways in are the tray's double click and the system's end of the session.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "adapters/remedy_com/com_apartment.h"
#include "adapters/remedy_com/remedy_com.h"
#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "integration/wine_unix_path.h"
#include "platform/win32/wide_text.h"
#include "support/child_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "support/win32_processes.h"
#include "tools/server_process.h"

namespace kova {
namespace {

using namespace std::chrono_literals;

// Generous: every start under Wine costs time, COM's first activation about a second more.
constexpr std::chrono::milliseconds kBound = 30s;

// The tray's window and the message the shell sends it (CWin32TrayIcon's), and the window that
// hears of the session's end (CWin32SessionEndWindow's).
constexpr const wchar_t* kTrayWindowClass = L"KovaTrayIconWindow";
constexpr UINT kTrayIconMessage = WM_APP + 2;
constexpr const wchar_t* kSessionEndWindowClass = L"KovaSessionEndWindow";

constexpr const char* kCallerField = "536870915";

// The pop of the headless end-to-end tests; autosearch is added where the lookup is tested.
std::string ServerConfig(const std::string& extraPopSettings) {
    return "[devices]\n"
           "201 = 5001\n"
           "[CustomSettings]\n"
           "Entries1 = RemedyServer=remedy1,Form=HPD:Case Log,callid=536870914,callerid=" +
           std::string(kCallerField) +
           ",userdata=536870920,popformopenmode=1,saveformonpop=1,alertcallerid=1,"
           "alertcallid=1,alertuserdata=1," +
           extraPopSettings +
           "\n"
           "[general]\n"
           "AgentLogin = 0\n";
}

std::set<DWORD> StandinServers() {
    return test::ProcessesNamed(L"kova-remedy-standin.exe");
}

int RunStandin(std::vector<std::string> args) {
    args.insert(args.begin(), KOVA_REMEDY_STANDIN_PATH);
    test::CChildProcess standin(args);
    return standin.WaitExit(60s).value_or(-1);
}

// The texts of every shown window on the desktop and of their controls, as a screen reader
// reads them.
BOOL CALLBACK AddText(HWND window, LPARAM texts) {
    wchar_t text[512] = {};
    DWORD_PTR length = 0;
    if (::SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                              SMTO_ABORTIFHUNG, 2000, &length) != 0 &&
        length > 0) {
        reinterpret_cast<std::vector<std::string>*>(texts)->push_back(
            Narrow(std::wstring(text, length)));
    }
    return TRUE;
}

BOOL CALLBACK AddShownWindowTexts(HWND window, LPARAM texts) {
    if (::IsWindowVisible(window)) {
        AddText(window, texts);
        ::EnumChildWindows(window, &AddText, texts);
    }
    return TRUE;
}

std::vector<std::string> WindowTexts() {
    std::vector<std::string> texts;
    ::EnumWindows(&AddShownWindowTexts, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

struct CWindowWithText {
    std::string m_strText;
    HWND m_found = nullptr;
};

BOOL CALLBACK FindShownWindowWithText(HWND window, LPARAM search) {
    auto& wanted = *reinterpret_cast<CWindowWithText*>(search);
    std::vector<std::string> texts;
    if (::IsWindowVisible(window)) {
        ::EnumChildWindows(window, &AddText, reinterpret_cast<LPARAM>(&texts));
    }
    for (const std::string& shown : texts) {
        if (shown == wanted.m_strText) {
            wanted.m_found = window;
            return FALSE;
        }
    }
    return TRUE;
}

// The agent presses OK in the shown box that says text.
void CloseShown(const std::string& text) {
    CWindowWithText search{text};
    ::EnumWindows(&FindShownWindowWithText, reinterpret_cast<LPARAM>(&search));
    if (search.m_found != nullptr) {
        ::PostMessageW(search.m_found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
}

bool IsShown(const std::string& text) {
    for (const std::string& shown : WindowTexts()) {
        if (shown == text) {
            return true;
        }
    }
    return false;
}

class Win32DesktopEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(KOVA_SERVER_PATH).empty()) {
            GTEST_SKIP() << "No Linux kova-server for the Windows end-to-end tests: configure "
                            "the windows preset with -DKOVA_LINUX_SERVER=<path of a Linux "
                            "build's tools/kova-server/kova-server> (scripts/test.sh does)";
        }
        ASSERT_EQ(m_apartment.Code(), S_OK);
    }
    void TearDown() override {
        if (m_client) {
            m_client.reset();
        }
        m_running.reset();
        if (m_bRegistered) {
            EXPECT_EQ(RunStandin({"/unregister"}), 0);
        }
    }

    void StartServer(const std::string& extraPopSettings = std::string()) {
        test::WriteFile(m_env.Root() + "/server.conf", ServerConfig(extraPopSettings));
        m_server.emplace(std::vector<std::string>{"--verbose", "--config",
                                                  test::UnixPath(m_env.Root() + "/server.conf")});
        test::WriteClientSettings(m_env, m_server->Port());
    }

    // The stand-in server registered as the desktop help-desk client, holding seed's entries.
    void RegisterStandin(const std::string& seed = std::string()) {
        std::vector<std::string> args{"/register"};
        if (!seed.empty()) {
            test::WriteFile(m_env.Root() + "/seed.txt", seed);
            args.insert(args.end(), {"--seed", m_env.Root() + "/seed.txt"});
        }
        ASSERT_EQ(RunStandin(args), 0);
        m_bRegistered = true;
    }

    // As the agent has it before calls come: the desktop help-desk client running, logged in.
    void RunLoggedInStandin() {
        ASSERT_EQ(m_com.Ports().m_installation.CreateApplication(m_running), kComOk);
        ASSERT_TRUE(m_running);
        std::int32_t handle = 0;
        ASSERT_EQ(m_running->Login("Demo", "secret", 1, handle), kComOk);
    }

    // Starts the desktop client and registers 201 with a double click on the tray icon, whose
    // default item is "Select Extension", and "&Select" in the extension dialog, where 201 is
    // preselected.
    void StartRegistered() {
        m_client.emplace(std::vector<std::string>{});
        m_server->WaitForLine("client 1 connected");
        ASSERT_TRUE(WaitForLog("Device list received")) << m_client->Err().Text();
        HWND tray = nullptr;
        ASSERT_TRUE(test::WaitFor(
            [&] { return (tray = ::FindWindowW(kTrayWindowClass, nullptr)) != nullptr; }, kBound));
        ::PostMessageW(tray, kTrayIconMessage, 0, WM_LBUTTONDBLCLK);
        HWND selection = nullptr;
        ASSERT_TRUE(test::WaitFor(
            [&] {
                selection = ::FindWindowW(L"#32770", L"Kova - Extension Selection");
                return selection != nullptr && ::IsWindowVisible(selection);
            },
            kBound));
        ::PostMessageW(selection, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(selection, IDOK)));
        m_server->WaitForLine("client 1 registered 201");
        ASSERT_TRUE(WaitForLog("Client registered"));
    }

    std::string Ring(const std::string& caller) {
        m_server->Command("ring 201 " + caller + " ticket=INC000123");
        const std::string ringing = m_server->WaitForLine("ringing conn ");
        return test::CServerProcess::Match(ringing, R"(^ringing conn (\d+) call)")[1];
    }
    void HangUp(const std::string& connId) {
        m_server->Command("hangup last");
        EXPECT_TRUE(WaitForLog("Deleting call with connid: " + connId));
    }

    // The agent logs off: the system asks the session's windows, and the client leaves.
    void LogOff() {
        HWND window = ::FindWindowW(kSessionEndWindowClass, nullptr);
        ASSERT_NE(window, nullptr);
        DWORD_PTR answer = 0;
        ASSERT_NE(::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                        SMTO_ABORTIFHUNG, 10000, &answer),
                  0);
        EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
        ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                              10000, &answer);
        m_server->WaitForLine("client 1 is leaving");
        EXPECT_EQ(m_client->WaitExit(kBound), std::optional<int>(0));
    }

    std::string Log() const { return test::ReadFile(GetLogFilePath()); }
    bool WaitForLog(const std::string& part) const {
        return test::WaitFor([&] { return Log().find(part) != std::string::npos; }, kBound);
    }
    std::string Record() const {
        return test::ReadFile(m_env.DataFolder() + "/remedy_standin.txt");
    }
    bool WaitForRecord(const std::string& part) const {
        return test::WaitFor([&] { return Record().find(part) != std::string::npos; }, kBound);
    }
    // A help-desk client started afresh by the pop asks for a login: the agent cancels it, and
    // closes the notice that says a login is needed.
    static void CancelLogin() {
        HWND login = nullptr;
        ASSERT_TRUE(test::WaitFor(
            [&] {
                login = ::FindWindowW(L"#32770", L"Login - A R System User");
                return login != nullptr && ::IsWindowVisible(login);
            },
            kBound));
        ::PostMessageW(login, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ASSERT_TRUE(WaitShown("You must login to capture telephony information"));
        CloseShown("You must login to capture telephony information");
    }
    static bool WaitShown(const std::string& text) {
        return test::WaitFor([&] { return IsShown(text); }, kBound);
    }

    // The user's folders for the whole test: the stand-in server COM starts keeps its record
    // file in the data folder too.
    test::TempEnvironment m_env;
    CComApartment m_apartment;
    CRemedyCom m_com;
    std::unique_ptr<IRemedyApplication> m_running;
    bool m_bRegistered = false;
    std::optional<test::CServerProcess> m_server;
    std::optional<test::CClientProcess> m_client;
};

TEST_F(Win32DesktopEndToEndTest, ARungCallPopsIntoTheStandinServerAndEachCallKeepsItsEntry) {
    StartServer();
    RegisterStandin();
    RunLoggedInStandin();
    StartRegistered();

    const std::string first = Ring("5551234");
    EXPECT_TRUE(WaitForLog("EntryID: 000000000000001")) << Log();
    HangUp(first);
    const std::string second = Ring("5559876");
    EXPECT_TRUE(WaitForLog("EntryID: 000000000000002")) << Log();
    HangUp(second);

    const std::string record = Record();
    for (const char* part :
         {"[HPD:Case Log 000000000000001]", "[HPD:Case Log 000000000000002]", "536870915=5551234\n",
          "536870915=5559876\n", "536870920=ticket=INC000123\n"}) {
        EXPECT_NE(record.find(part), std::string::npos) << part << " in\n" << record;
    }
    LogOff();
}

TEST_F(Win32DesktopEndToEndTest, AnUnknownCallerGetsTheLookupsNotice) {
    StartServer("autosearch=1,");
    RegisterStandin();
    RunLoggedInStandin();
    StartRegistered();

    const std::string unknown = Ring("5550000");
    EXPECT_TRUE(WaitShown("No records matching this telephone number"));
    HangUp(unknown);
    LogOff();
}

// The lookup finds the caller's entry and loads it: its form window opens in the stand-in
// server's frame, and no "no records" notice comes.
TEST_F(Win32DesktopEndToEndTest, AKnownCallersEntryOpens) {
    StartServer("autosearch=1,");
    RegisterStandin("[HPD:Case Log 000000000000001]\n" + std::string(kCallerField) + "=5551234\n");
    RunLoggedInStandin();
    StartRegistered();

    const std::string known = Ring("5551234");
    EXPECT_TRUE(WaitShown("HPD:Case Log - Modify")) << Log();
    EXPECT_FALSE(IsShown("No records matching this telephone number"));
    EXPECT_EQ(Log().find("'" + std::string(kCallerField) + "'=\"5551234\""), std::string::npos)
        << "the lookup logs its query only when nothing matched";
    HangUp(known);
    LogOff();
}

TEST_F(Win32DesktopEndToEndTest, WithoutTheHelpDeskClientRegisteredAPopSaysItIsNotInstalled) {
    StartServer();
    // Left by nothing before: a registration is the stand-in server's own.
    ASSERT_EQ(RunStandin({"/unregister"}), 0);
    StartRegistered();

    const std::string connId = Ring("5551234");
    EXPECT_TRUE(WaitShown("Remedy User Tool does not seem to be installed.  Aborting operation"));
    HangUp(connId);
    LogOff();
}

TEST_F(Win32DesktopEndToEndTest,
       TheHelpDeskClientKilledBetweenPopsCostsOneLogLineAndTheClientGoesOn) {
    StartServer();
    RegisterStandin();
    RunLoggedInStandin();
    StartRegistered();
    const std::string first = Ring("5551234");
    ASSERT_TRUE(WaitForLog("EntryID: 000000000000001")) << Log();
    HangUp(first);

    // The process COM started for the stand-in, killed as a crash would end it.
    for (DWORD id : StandinServers()) {
        HANDLE process = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
        ASSERT_NE(process, nullptr);
        ::TerminateProcess(process, 3);
        ::WaitForSingleObject(process, 10000);
        ::CloseHandle(process);
    }
    const std::string logBefore = Log();
    const std::string second = Ring("5559876");
    ASSERT_TRUE(WaitForLog("Creating new call with connid: " + second));
    CancelLogin();
    HangUp(second);
    // Between the pop's start and the call's end: the options it skipped, and one line.
    const std::string during = Log().substr(logBefore.size());
    const std::size_t begin = during.find("CMainDlg::PostToRemedy begin");
    const std::size_t cleared = during.find("Cleared Err:");
    ASSERT_NE(begin, std::string::npos) << during;
    ASSERT_NE(cleared, std::string::npos) << during;
    const std::size_t end = during.rfind('\n', cleared) + 1;
    std::vector<std::string> popLines;
    for (std::size_t at = during.find('\n', begin) + 1; at < end;) {
        const std::size_t next = during.find('\n', at);
        const std::string line = during.substr(at, next - at);
        if (line.find("option not set for this telephony state") == std::string::npos) {
            popLines.push_back(line);
        }
        at = next + 1;
    }
    EXPECT_EQ(popLines.size(), 1u) << during;

    // The client goes on: a later call is taken and the session ends as ever.
    const std::string third = Ring("5550001");
    EXPECT_TRUE(WaitForLog("Creating new call with connid: " + third));
    CancelLogin();
    HangUp(third);
    LogOff();
}

}  // namespace
}  // namespace kova
