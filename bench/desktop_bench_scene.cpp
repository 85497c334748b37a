// The desktop benchmarks' scene, the tray menu worked with xdotool, /proc's figures of a
// process, and the summary rows every desktop benchmark prints.
#include "desktop_bench_scene.h"

#include "support/desktop_server_config.h"

#include <dirent.h>
#include <sys/stat.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "foundation/data_folder.h"
#include "integration/client_process.h"
#include "support/wait_for.h"

namespace kova::bench {

using namespace std::chrono_literals;
using test::CXvfbDisplay;
using test::CXWindow;

// Sets up the desktop on which a client is measured, drives its menus, and turns /proc readings
// into printed figures. The constructor's order matters: the display sets DISPLAY for the watch,
// and the client's settings need the port of a server already running. The caller then starts the
// client and calls Register, which sends clicks and keys and takes the diagnostic log as proof of
// success. For the figures, ReadUsage takes a snapshot, ThreadsBetween subtracts two of them, and
// Summarise condenses a series for PrintRow.
CDesktopScene::CDesktopScene(bool withTray, const std::string& extnItems) : m_bWithTray(withTray) {
    const std::vector<std::string> missing = CBenchDisplay::MissingTools();
    if (!missing.empty()) {
        throw std::runtime_error("not installed (scripts/setup.sh installs it): " + missing[0]);
    }
    // Qt's xcb platform is X11, so the client's windows come up on the display that the watch
    // listens to.
    m_env.Set("QT_QPA_PLATFORM", "xcb");
    m_env.Set("WAYLAND_DISPLAY", std::nullopt);
    m_display.emplace(withTray);
    m_watch.emplace();
    test::WriteFile(m_env.Root() + "/server.conf", test::kDesktopServerConfig);
    m_server.emplace(std::vector<std::string>{"--config", m_env.Root() + "/server.conf"});
    test::WriteClientSettings(m_env, m_server->Port(), extnItems);
}

std::string CDesktopScene::Log() const {
    return test::ReadFile(GetLogFilePath());
}

bool CDesktopScene::WaitForLog(const std::string& part) const {
    // Searches the whole log on each try, so a line written earlier satisfies the wait at once;
    // part has to be text that only the awaited event writes.
    return test::WaitFor([&] { return Log().find(part) != std::string::npos; }, kBound);
}

namespace {

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. The first
// match wins.
std::optional<CXWindow> VisibleWindow(bool (*matches)(const CXWindow&)) {
    for (const CXWindow& window : CXvfbDisplay::VisibleWindows("kova4remedy")) {
        if (matches(window)) {
            return window;
        }
    }
    return std::nullopt;
}

}  // namespace

void CDesktopScene::OpenTrayMenu() {
    // The panel is 24 pixels high, so its icon fits in 24 by 24, which tells it from the program's
    // larger windows.
    const auto isTrayIcon = [](const CXWindow& w) { return w.m_nHeight <= 24 && w.m_nWidth <= 24; };
    std::optional<CXWindow> icon;
    if (!test::PollFor([&] { return (icon = VisibleWindow(isTrayIcon)).has_value(); }, kBound)) {
        throw std::runtime_error("no tray icon");
    }
    // The icon may not yet take clicks when the first comes: clicked until the menu is up.
    const std::size_t before = CXvfbDisplay::VisibleWindows("kova4remedy").size();
    // The menu is recognised by count: with one window visible before the click, it is open once
    // there are two.
    const auto menuOpen = [&] {
        return CXvfbDisplay::VisibleWindows("kova4remedy").size() > before;
    };
    if (!test::PollFor(
            [&] {
                // One right click a round, then up to half a second for the menu to show before
                // the next click.
                CXvfbDisplay::Click(*icon, 3);
                return test::PollFor(menuOpen, 500ms);
            },
            kBound)) {
        throw std::runtime_error("the tray menu did not open");
    }
}

// Finds the main window by its exact title, then focuses it and sends Alt+K in a single xdotool
// run; --sync holds the key back until the focus has arrived.
void CDesktopScene::OpenWindowMenu() {
    const auto isMain = [](const CXWindow& w) { return w.m_strName == "Kova for Remedy"; };
    std::optional<CXWindow> main;
    if (!test::PollFor([&] { return (main = VisibleWindow(isMain)).has_value(); }, kBound)) {
        throw std::runtime_error("no main window");
    }
    // Without a window manager nothing gives the window the keyboard.
    CXvfbDisplay::Xdotool({"windowfocus", "--sync", main->m_strId, "key", "alt+k"});
}

// Needs a running client. Either branch leaves a menu open, and from there the same keys serve
// both.
void CDesktopScene::Register() {
    if (m_bWithTray) {
        OpenTrayMenu();
    } else {
        OpenWindowMenu();
    }
    CXvfbDisplay::Key("e");  // "Select &Extension"
    const auto isSelection = [](const CXWindow& w) {
        return w.m_strName == "Kova - Extension Selection";
    };
    // The key below goes to whichever window has the focus, so the dialog must be up before it is
    // sent.
    if (!test::PollFor([&] { return VisibleWindow(isSelection).has_value(); }, kBound)) {
        throw std::runtime_error("no extension dialog");
    }
    CXvfbDisplay::Key("Return");  // "&Select", 201 preselected
    if (!WaitForLog("Client registered")) {
        throw std::runtime_error("201 was not registered");
    }
}

namespace {

// The value of a "Name:   value kB" line of a /proc status file, or 0.
long StatusValue(const std::string& status, const std::string& name) {
    // The line break and colon pin the whole name: without the break, "voluntary_ctxt_switches"
    // would also be found inside "nonvoluntary_ctxt_switches". From "VmRSS:   5120 kB" atol skips
    // the blanks and stops at the unit, giving 5120.
    std::string key(1, '\n');
    key += name;
    key += ':';
    const std::size_t at = status.find(key);
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + key.size());
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    // A line break first, so that every line's name follows one.
    std::string whole(1, '\n');
    whole += text.str();
    return whole;
}

}  // namespace

CProcessUsage ReadUsage(pid_t pid) {
    CProcessUsage usage;
    const std::string folder = "/proc/" + std::to_string(pid);
    // utime and stime are the 14th and 15th fields; the name in parentheses may hold spaces.
    const std::string stat = ReadWhole(folder + "/stat");
    // Starts after the last parenthesis, as the name may contain one itself. If the process is
    // gone the text is a lone line break: npos + 2 wraps round to 1, the rest is empty and the CPU
    // time comes out as 0.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    // The first field after the name is the third of the line, hence the start at 3. Only fields
    // 14 and 15 are converted; the state before them is a letter.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::stoull(field);
        }
    }
    // At 100 ticks a second, 250 ticks make 2.5 seconds.
    usage.m_dCpuSeconds = static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    const std::string status = ReadWhole(folder + "/status");
    usage.m_nRssKiB = StatusValue(status, "VmRSS");
    usage.m_nHwmKiB = StatusValue(status, "VmHWM");
    if (DIR* tasks = ::opendir((folder + "/task").c_str())) {
        while (const dirent* task = ::readdir(tasks)) {
            // Skips "." and ".."; the other entries are thread ids.
            if (task->d_name[0] == '.') {
                continue;
            }
            const std::string taskFolder = folder + "/task/" + task->d_name;
            // The entry is made before its files are read, so a thread that ends in between stays
            // in the map with zeros for what could not be read.
            CThreadUsage& thread = usage.m_threads[task->d_name];
            std::ifstream schedstat(taskFolder + "/schedstat");
            unsigned long long runNs = 0;
            schedstat >> runNs;
            thread.m_dRunSeconds = static_cast<double>(runNs) / 1e9;
            const std::string taskStatus = ReadWhole(taskFolder + "/status");
            thread.m_nContextSwitches = StatusValue(taskStatus, "voluntary_ctxt_switches") +
                                        StatusValue(taskStatus, "nonvoluntary_ctxt_switches");
        }
        ::closedir(tasks);
    }
    return usage;
}

CThreadUsage ThreadsBetween(const CProcessUsage& start, const CProcessUsage& end) {
    CThreadUsage between;
    for (const auto& [id, last] : end.m_threads) {
        const auto first = start.m_threads.find(id);
        // A thread missing at the start is measured from zero. One going from 1.0 to 1.5 s and a
        // new one at 0.2 s add up to 0.7 s.
        const CThreadUsage before = first != start.m_threads.end() ? first->second : CThreadUsage{};
        between.m_dRunSeconds += last.m_dRunSeconds - before.m_dRunSeconds;
        between.m_nContextSwitches += last.m_nContextSwitches - before.m_nContextSwitches;
    }
    return between;
}

CSummary Summarise(std::vector<double> values) {
    CSummary summary;
    // Without values all figures stay 0; front() and the indexing below need at least one.
    if (values.empty()) {
        return summary;
    }
    std::sort(values.begin(), values.end());
    // Picks the nearest rank without interpolating: for 30 values p10 is 0.1 * 29 + 0.5 = 3.4, so
    // index 3, and p90 is index 26.
    const auto at = [&](double fraction) {
        return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) +
                                               0.5)];
    };
    summary.m_dMin = values.front();
    summary.m_dMax = values.back();
    // An even count takes the mean of the middle two, for 30 values indexes 14 and 15.
    summary.m_dMedian = values.size() % 2 == 1
                            ? values[values.size() / 2]
                            : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    summary.m_dP10 = at(0.1);
    summary.m_dP90 = at(0.9);
    return summary;
}

double Milliseconds(Clock::duration duration) {
    // A floating-point duration keeps the fraction: 1500 microseconds give 1.5.
    return std::chrono::duration<double, std::milli>(duration).count();
}

void PrintHeader(const std::string& unit) {
    // Column widths and order must stay in step with PrintRow.
    std::printf("%-34s %9s %9s %9s %9s %9s   (%s)\n", "", "median", "min", "p10", "p90", "max",
                unit.c_str());
}

void PrintRow(const std::string& label, const CSummary& summary) {
    std::printf("%-34s %9.2f %9.2f %9.2f %9.2f %9.2f\n", label.c_str(), summary.m_dMedian,
                summary.m_dMin, summary.m_dP10, summary.m_dP90, summary.m_dMax);
}

int CountArgument(int argc, char** argv, int fallback) {
    // atoi gives 0 for text that is no number, so "abc", "0" and "-5" all end in the fallback.
    return argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : fallback;
}

}  // namespace kova::bench
