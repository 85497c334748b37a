// The Windows desktop client under Wine beside the Linux desktop client, in one run on one X
// display with a tray panel and one kova-server, the two taking turns at each step:
// - start to the main window mapped: each started with its server setting on a closed port, so
//   that it shows "Kova for Remedy" as soon as its first connection is refused; beside them a
//   bare Win32 program under Wine showing one window (Wine's own start);
// - ring to minipop mapped: the Linux client on 201, the Windows one on 202, both registered
//   from their tray icons, each ring dismissed with a right click and hung up;
// - idle: both registered, no calls, their CPU time and memory over the same seconds, with the
//   wineserver's CPU time beside (the Windows client's system calls go through it);
// - Thick pop: ring to the pop's form saved in the desktop help-desk client's stand-in (the
//   built-in one on Linux, the stand-in automation server over COM on Windows), and the
//   automation calls that server served for one pop.
// The Windows programs run in a Wine prefix of the run's own, made first.
//   wine_desktop_bench <Windows build folder> [starts and rings, default 10] [idle seconds, 60]
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <netinet/in.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop_bench_display.h"
#include "desktop_bench_scene.h"
#include "integration/client_process.h"
#include "support/temp_environment.h"
#include "support/wait_for.h"
#include "tools/server_process.h"

namespace kova::bench {
namespace {

using namespace std::chrono_literals;
using test::CHelperProcess;
using test::CXvfbDisplay;
using test::CXWindow;

constexpr const char* kMainTitle = "Kova for Remedy";
constexpr const char* kBareTitle = "Bare Win32 Window";
constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr const char* kWineServer = "/usr/lib/wine/wineserver64";

// A Windows program's command line: Wine's own programs, which the first program of a server
// starts, would inherit its output pipes and hold them open after it ends, so its output goes
// nowhere.
std::vector<std::string> UnderWine(const std::string& program) {
    return {"/bin/sh", "-c", "exec \"$0\" \"$1\" >/dev/null 2>&1", kWine, program};
}

constexpr const char* kServerConfig =
    "[devices]\n"
    "201 = 5001\n"
    "202 = 5002\n"
    "[CustomSettings]\n"
    "Entries1 = RemedyServer=remedy1,Form=HPD:Case Log,callid=536870914,callerid=536870915,"
    "userdata=536870920,popformopenmode=1,saveformonpop=1,alertcallerid=1,alertcallid=1,"
    "alertuserdata=1,\n"
    "[general]\n"
    "AgentLogin = 0\n";

// A loopback port nothing listens on: a connection to it is refused at once.
int ClosedPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no loopback port to refuse on");
    }
    ::close(probe);
    return ntohs(address.sin_port);
}

std::string Settings(int port, const std::string& device, const std::string& extnItems) {
    return "[Connection]\r\nServer=127.0.0.1\r\nPort=" + std::to_string(port) +
           "\r\n[Extn]\r\nDevice=" + device + "\r\n" + extnItems + "[Logging]\r\nLevel=1\r\n";
}

// Runs a program to its end, its output discarded.
void RunQuietly(const std::vector<std::string>& argv) {
    std::vector<std::string> quiet = {"/bin/sh", "-c", "exec \"$@\" >/dev/null 2>&1", "-"};
    quiet.insert(quiet.end(), argv.begin(), argv.end());
    test::CChildProcess tool(quiet);
    if (!tool.WaitExit(120s)) {
        throw std::runtime_error(argv[0] + " " + argv[1] + " did not end");
    }
}

// A Wine prefix of the run's own under folder, its programs on this display; ended with it.
class CWinePrefix {
  public:
    CWinePrefix(test::TempEnvironment& env, const std::string& folder) : m_strFolder(folder) {
        env.Set("WINEPREFIX", folder);
        env.Set("WINEARCH", "win64");
        env.Set("WINEDEBUG", "-all");
        env.Set("WINEDLLOVERRIDES", "mscoree,mshtml=");
        RunQuietly({kWine, "wineboot", "-i"});
        RunQuietly({kWineServer, "-w"});
        const passwd* user = ::getpwuid(::getuid());
        m_strDataFolder = folder + "/drive_c/users/" + (user != nullptr ? user->pw_name : "root") +
                          "/AppData/Roaming/Tarn";
        std::filesystem::create_directories(m_strDataFolder);
        // The server stays between the programs, as on a desktop where Wine's services run.
        RunQuietly({kWineServer, "-p60"});
    }
    ~CWinePrefix() { RunQuietly({kWineServer, "-k"}); }
    CWinePrefix(const CWinePrefix&) = delete;
    CWinePrefix& operator=(const CWinePrefix&) = delete;

    const std::string& DataFolder() const { return m_strDataFolder; }
    // The wineserver of this prefix, for its CPU time.
    pid_t ServerPid() const {
        const std::string pids =
            CXvfbDisplay::Output({test::FindProgram("pgrep"), "-n", "wineserver"});
        return static_cast<pid_t>(std::atol(pids.c_str()));
    }

  private:
    std::string m_strFolder;
    std::string m_strDataFolder;
};

struct CClient {
    std::string m_strLabel;
    std::vector<std::string> m_argv;
    std::string m_strDataFolder;
    std::string m_strDevice;
    std::string m_strIconClass;    // whose window in the tray panel is its icon
    std::string m_strWindowClass;  // its dialogs' X class name
};

double StartToMapped(CMapWatch& watch, const std::vector<std::string>& argv,
                     const std::string& title) {
    watch.Drain();
    const Clock::time_point started = Clock::now();
    CHelperProcess process(argv);
    const std::optional<CMappedWindow> window = watch.WaitForMap(
        [&](const CMappedWindow& each) { return each.m_strName == title; }, kBound);
    if (!window) {
        throw std::runtime_error(argv.back() + ": no window \"" + title + "\" mapped");
    }
    return Milliseconds(window->m_seen - started);
}

std::optional<CXWindow> VisibleWindow(const std::string& className,
                                      const std::function<bool(const CXWindow&)>& matches) {
    for (const CXWindow& window : CXvfbDisplay::VisibleWindows(className)) {
        if (matches(window)) {
            return window;
        }
    }
    return std::nullopt;
}

std::string Log(const CClient& client) {
    return test::ReadFile(client.m_strDataFolder + "/kova4remedy.txt");
}

bool WaitForLog(const CClient& client, const std::string& part) {
    return test::WaitFor([&] { return Log(client).find(part) != std::string::npos; }, kBound);
}

// Before the clients start again: what a later wait looks for in the log is then this run's.
void ForgetLogs(std::initializer_list<const CClient*> clients) {
    for (const CClient* client : clients) {
        std::filesystem::remove(client->m_strDataFolder + "/kova4remedy.txt");
    }
}

std::size_t CountInLog(const CClient& client, const std::string& part) {
    const std::string log = Log(client);
    std::size_t count = 0;
    for (std::size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// "Select &Extension" by a double click on the client's tray icon, then "&Select" with its
// device preselected.
void Register(const CClient& client) {
    const auto isIcon = [](const CXWindow& w) { return w.m_nHeight <= 24 && w.m_nWidth <= 24; };
    const auto isSelection = [](const CXWindow& w) {
        return w.m_strName == "Kova - Extension Selection";
    };
    std::optional<CXWindow> dialog;
    // The icons of the program's ended runs may still stand in the panel until they are
    // clicked: each is tried until the dialog opens.
    const auto doubleClickAnIcon = [&] {
        for (const CXWindow& icon : CXvfbDisplay::VisibleWindows(client.m_strIconClass)) {
            if (!isIcon(icon)) {
                continue;
            }
            CXvfbDisplay::Xdotool(
                {"mousemove", "--window", icon.m_strId, "10", "10", "click", "--repeat", "2", "1"});
            if (test::PollFor(
                    [&] {
                        return (dialog = VisibleWindow(client.m_strWindowClass, isSelection))
                            .has_value();
                    },
                    1000ms)) {
                return true;
            }
        }
        return false;
    };
    if (!test::PollFor(doubleClickAnIcon, kBound)) {
        throw std::runtime_error(client.m_strLabel + ": no extension dialog from a tray icon");
    }
    CXvfbDisplay::Xdotool({"windowfocus", "--sync", dialog->m_strId, "key", "Return"});
    if (!WaitForLog(client, "Client registered")) {
        throw std::runtime_error(client.m_strLabel + ": " + client.m_strDevice +
                                 " was not registered");
    }
}

// Once the client has its device list from the server, its device registered from the tray.
void ConnectAndRegister(const CClient& client) {
    if (!WaitForLog(client, "Device list received")) {
        throw std::runtime_error(client.m_strLabel + ": did not connect");
    }
    Register(client);
}

bool IsMinipop(const CMappedWindow& window) {
    return window.m_nWidth == 120 && window.m_nHeight == 100;
}

// One ring of the client's device from a caller id not used before: the time from the
// command to the minipop mapped. The minipop is dismissed and the call hung up before the next.
double Ring(CMapWatch& watch, test::CServerProcess& server, const CClient& client, int number) {
    const std::string caller = std::to_string(5550000 + number);
    const std::size_t endedBefore = CountInLog(client, "call dtor");
    watch.Drain();
    const Clock::time_point rung = Clock::now();
    server.Command("ring " + client.m_strDevice + " " + caller);
    const std::optional<CMappedWindow> minipop = watch.WaitForMap(IsMinipop, kBound);
    if (!minipop) {
        throw std::runtime_error(client.m_strLabel + ": ring " + caller + " showed no minipop");
    }
    const double took = Milliseconds(minipop->m_seen - rung);
    const std::string ringing = server.WaitForLine("ringing conn ");
    const std::string conn = test::CServerProcess::Match(ringing, R"(^ringing conn (\d+))")[1];
    CXWindow window;
    window.m_strId = std::to_string(minipop->m_nId);
    window.m_nWidth = minipop->m_nWidth;
    window.m_nHeight = minipop->m_nHeight;
    CXvfbDisplay::Click(window, 3);
    if (!watch.WaitForGone(minipop->m_nId, kBound)) {
        throw std::runtime_error(client.m_strLabel + ": the minipop stayed after a right click");
    }
    server.Command("hangup " + conn);
    server.WaitForLine("hung up");
    // The call's end is handled before the next ring, so that no ring waits behind it.
    if (!test::WaitFor([&] { return CountInLog(client, "call dtor") > endedBefore; }, kBound)) {
        throw std::runtime_error(client.m_strLabel + ": the call of " + caller + " did not end");
    }
    return took;
}

// The same, its standard output and error into a file.
std::vector<std::string> UnderWineWritingTo(const std::string& program, const std::string& out) {
    return {"/bin/sh", "-c", "exec \"$0\" \"$1\" >\"$2\" 2>&1", kWine, program, out};
}

// A Linux path as a Windows program under Wine names it (Wine's drive Z: is the root).
std::string WinePath(const std::string& path) {
    return "Z:" + path;
}

// The moment the file was first seen holding text, looked at each millisecond.
std::optional<Clock::time_point> WhenFileHolds(const std::string& path, const std::string& text) {
    const Clock::time_point deadline = Clock::now() + kBound;
    while (Clock::now() < deadline) {
        if (test::ReadFile(path).find(text) != std::string::npos) {
            return Clock::now();
        }
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

// One ring of the client's device popped into its desktop help-desk client (its stand-in):
// the time from the command to the stand-in's record file holding the caller's number, which
// it writes when the pop saves the form after setting the last field. The call is hung up and
// its end handled before the next.
double ThickRing(test::CServerProcess& server, const CClient& client, const std::string& record,
                 int number) {
    const std::string caller = std::to_string(5560000 + number);
    const std::size_t endedBefore = CountInLog(client, "call dtor");
    const Clock::time_point rung = Clock::now();
    server.Command("ring " + client.m_strDevice + " " + caller);
    const std::optional<Clock::time_point> recorded = WhenFileHolds(record, "=" + caller);
    if (!recorded) {
        const std::string log = Log(client);
        throw std::runtime_error(client.m_strLabel + ": the pop of " + caller +
                                 " reached no record; the log ends:\n" +
                                 log.substr(log.size() > 3000 ? log.size() - 3000 : 0));
    }
    const std::string ringing = server.WaitForLine("ringing conn ");
    const std::string conn = test::CServerProcess::Match(ringing, R"(^ringing conn (\d+))")[1];
    server.Command("hangup " + conn);
    server.WaitForLine("hung up");
    if (!test::WaitFor([&] { return CountInLog(client, "call dtor") > endedBefore; }, kBound)) {
        throw std::runtime_error(client.m_strLabel + ": the call of " + caller + " did not end");
    }
    return Milliseconds(*recorded - rung);
}

long NumberIn(const std::string& path) {
    return std::atol(test::ReadFile(path).c_str());
}

// The Windows client's help-desk client: the stand-in automation server registered (with its
// calls counted in countFile when one is given), started and logged in by the holder, which
// keeps it so while it lives.
class CWindowsHelpDesk {
  public:
    CWindowsHelpDesk(const std::string& windowsBuild, const std::string& work,
                     const std::string& countFile)
        : m_strStandin(windowsBuild + "/tools/kova-remedy-standin/kova-remedy-standin.exe") {
        std::vector<std::string> registration = {kWine, m_strStandin, "/register"};
        if (!countFile.empty()) {
            registration.insert(registration.end(), {"--count-calls", WinePath(countFile)});
        }
        RunQuietly(registration);
        const std::string ready = work + "/holder.out";
        std::filesystem::remove(ready);
        m_holder.emplace(
            UnderWineWritingTo(windowsBuild + "/bench/win32_standin_holder.exe", ready));
        if (!WhenFileHolds(ready, "ready")) {
            throw std::runtime_error(
                "the stand-in automation server was not started and logged in: " +
                test::ReadFile(ready));
        }
    }
    // The holder goes, and the server with it. A client that was ended keeps its references
    // until COM's rundown, minutes later, and a server ended meanwhile stays in COM's class
    // table: every program of the prefix is ended, so that the next start finds COM afresh.
    ~CWindowsHelpDesk() {
        m_holder.reset();
        RunQuietly({kWineServer, "-k"});
        RunQuietly({kWineServer, "-w"});
        RunQuietly({kWine, m_strStandin, "/unregister"});
    }
    CWindowsHelpDesk(const CWindowsHelpDesk&) = delete;
    CWindowsHelpDesk& operator=(const CWindowsHelpDesk&) = delete;

  private:
    std::string m_strStandin;
    std::optional<CHelperProcess> m_holder;
};

void PrintUsage(const char* label, const CProcessUsage& start, const CProcessUsage& end,
                double seconds) {
    const CThreadUsage threads = ThreadsBetween(start, end);
    std::printf("%-34s %9.2f %9.4f %9.1f %8ld %8ld\n", label,
                end.m_dCpuSeconds - start.m_dCpuSeconds, threads.m_dRunSeconds,
                static_cast<double>(threads.m_nContextSwitches) / seconds, end.m_nRssKiB,
                end.m_nHwmKiB);
}

int Run(const std::string& windowsBuild, int count, int idleSeconds) {
    const std::string clientExe = windowsBuild + "/app/kova4remedy.exe";
    const std::string bareExe = windowsBuild + "/bench/win32_bare_window.exe";
    for (const std::string& program :
         {clientExe, bareExe, windowsBuild + "/bench/win32_standin_holder.exe",
          windowsBuild + "/tools/kova-remedy-standin/kova-remedy-standin.exe"}) {
        if (!std::filesystem::exists(program)) {
            throw std::runtime_error(program + " is missing: build the windows preset first");
        }
    }
    test::TempEnvironment env;
    env.Set("QT_QPA_PLATFORM", "xcb");
    env.Set("WAYLAND_DISPLAY", std::nullopt);
    CBenchDisplay display(true);
    CMapWatch watch;
    std::fprintf(stderr, "making the Wine prefix...\n");
    CWinePrefix prefix(env, env.Root() + "/wine");
    ::mkdir((env.Root() + "/data").c_str(), 0700);
    ::mkdir(env.DataFolder().c_str(), 0700);
    const CClient linux{"Linux", {KOVA_CLIENT_PATH}, env.DataFolder(),
                        "201",   "kova4remedy",      "kova4remedy"};
    const CClient windows{"Windows under Wine", UnderWine(clientExe), prefix.DataFolder(), "202",
                          "explorer.exe",       "kova4remedy.exe"};

    // Start: the first of each is not counted (the first of its kind after the prefix's boot).
    const int refused = ClosedPort();
    for (const CClient* client : {&linux, &windows}) {
        test::WriteFile(client->m_strDataFolder + "/kova.ini",
                        Settings(refused, client->m_strDevice, ""));
    }
    std::vector<double> linuxStarts;
    std::vector<double> windowsStarts;
    std::vector<double> bareStarts;
    for (int run = 0; run <= count; ++run) {
        const double l = StartToMapped(watch, linux.m_argv, kMainTitle);
        const double w = StartToMapped(watch, windows.m_argv, kMainTitle);
        const double b = StartToMapped(watch, UnderWine(bareExe), kBareTitle);
        if (run > 0) {
            linuxStarts.push_back(l);
            windowsStarts.push_back(w);
            bareStarts.push_back(b);
        }
    }

    test::WriteFile(env.Root() + "/server.conf", kServerConfig);
    test::CServerProcess server({"--config", env.Root() + "/server.conf"});
    for (const CClient* client : {&linux, &windows}) {
        test::WriteFile(client->m_strDataFolder + "/kova.ini",
                        Settings(server.Port(), client->m_strDevice, "poptype=1\r\n"));
    }
    std::vector<double> linuxRings;
    std::vector<double> windowsRings;
    CProcessUsage linuxBefore, linuxAfter, windowsBefore, windowsAfter, serverBefore, serverAfter;
    {
        CHelperProcess linuxClient(linux.m_argv);
        CHelperProcess windowsClient(windows.m_argv);
        for (const CClient* client : {&linux, &windows}) {
            ConnectAndRegister(*client);
        }
        for (int number = 0; number <= count; ++number) {
            const double l = Ring(watch, server, linux, 2 * number);
            const double w = Ring(watch, server, windows, 2 * number + 1);
            if (number > 0) {
                linuxRings.push_back(l);
                windowsRings.push_back(w);
            }
        }

        const pid_t wineServer = prefix.ServerPid();
        linuxBefore = ReadUsage(linuxClient.Process().Pid());
        windowsBefore = ReadUsage(windowsClient.Process().Pid());
        serverBefore = ReadUsage(wineServer);
        // The idle time itself is what is measured: nothing is waited for.
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        linuxAfter = ReadUsage(linuxClient.Process().Pid());
        windowsAfter = ReadUsage(windowsClient.Process().Pid());
        serverAfter = ReadUsage(wineServer);
    }

    // Thick pops: each client pops into its desktop help-desk client, the Linux one into its
    // built-in stand-in, the Windows one over COM into the stand-in automation server, running
    // and logged in beside it. The calls that server serves for one pop are counted in a run of
    // their own, since counting writes a file at each call.
    const std::string linuxRecord = linux.m_strDataFolder + "/remedy_standin.txt";
    const std::string windowsRecord = windows.m_strDataFolder + "/remedy_standin.txt";
    for (const CClient* client : {&linux, &windows}) {
        test::WriteFile(client->m_strDataFolder + "/kova.ini",
                        Settings(server.Port(), client->m_strDevice, ""));
    }
    std::vector<double> linuxThick;
    std::vector<double> windowsThick;
    {
        ForgetLogs({&linux, &windows});
        CWindowsHelpDesk helpDesk(windowsBuild, env.Root(), std::string());
        CHelperProcess linuxClient(linux.m_argv);
        CHelperProcess windowsClient(windows.m_argv);
        for (const CClient* client : {&linux, &windows}) {
            ConnectAndRegister(*client);
        }
        for (int number = 0; number <= count; ++number) {
            const double l = ThickRing(server, linux, linuxRecord, 2 * number);
            const double w = ThickRing(server, windows, windowsRecord, 2 * number + 1);
            if (number > 0) {
                linuxThick.push_back(l);
                windowsThick.push_back(w);
            }
        }
    }
    long callsPerPop = 0;
    {
        ForgetLogs({&windows});
        const std::string countFile = env.Root() + "/standin-calls.txt";
        CWindowsHelpDesk helpDesk(windowsBuild, env.Root(), countFile);
        CHelperProcess windowsClient(windows.m_argv);
        ConnectAndRegister(windows);
        const long before = NumberIn(countFile);
        ThickRing(server, windows, windowsRecord, 2 * count + 2);
        callsPerPop = NumberIn(countFile) - before;
    }

    std::printf(
        "Windows desktop under Wine beside Linux, %d starts and rings each, Xvfb with a "
        "tray panel\n",
        count);
    PrintHeader("ms");
    PrintRow("Linux: start to main window", Summarise(linuxStarts));
    PrintRow("Windows: start to main window", Summarise(windowsStarts));
    PrintRow("baseline: bare Win32 window, Wine", Summarise(bareStarts));
    PrintRow("Linux: ring to minipop mapped", Summarise(linuxRings));
    PrintRow("Windows: ring to minipop mapped", Summarise(windowsRings));
    PrintRow("Linux: Thick pop, ring to saved", Summarise(linuxThick));
    PrintRow("Windows: Thick pop, ring to saved", Summarise(windowsThick));
    std::printf(
        "Windows: automation calls (GetIDsOfNames, Invoke) the stand-in served for one "
        "ring's pop: %ld\n",
        callsPerPop);
    std::printf("\nIdle, registered, no calls, %d s\n", idleSeconds);
    std::printf("%-34s %9s %9s %9s %8s %8s\n", "", "CPU s", "run s", "wakes/s", "RSS kB", "HWM kB");
    PrintUsage("Linux client", linuxBefore, linuxAfter, idleSeconds);
    PrintUsage("Windows client under Wine", windowsBefore, windowsAfter, idleSeconds);
    PrintUsage("wineserver (all Wine programs)", serverBefore, serverAfter, idleSeconds);
    return 0;
}

}  // namespace
}  // namespace kova::bench

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <Windows build folder> [starts and rings, default 10] "
                     "[idle seconds, default 60]\n",
                     argv[0]);
        return 2;
    }
    const int count = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 10;
    const int idle = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 60;
    try {
        return kova::bench::Run(argv[1], count, idle);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wine_desktop_bench: %s\n", error.what());
        return 1;
    }
}
