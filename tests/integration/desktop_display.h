// A private X display for a test of the desktop program: Xvfb on a free display number with a
// system tray panel on it, a window manager where a test asks for one, and the agent's mouse
// and keys by xdotool.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/line_reader.h"

namespace kova::test {

// The full path of a program found on PATH, or "" when it is not installed.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::string();
}

// Checks condition every few milliseconds (each check may start a program) until it holds.
template <class Condition>
bool PollFor(Condition&& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A program whose output is read as it comes (so it never blocks on a full pipe), ended with
// SIGTERM so that it cleans up after itself, and killed if that does not end it.
class CHelperProcess {
  public:
    explicit CHelperProcess(std::vector<std::string> argv) : m_process(std::move(argv)) {
        m_stdout.Start(m_process.TakeStdout());
        m_stderr.Start(m_process.TakeStderr());
    }
    ~CHelperProcess() {
        m_process.Signal(SIGTERM);
        if (!m_process.WaitExit(kServerBound)) {
            m_process.Kill();
        }
    }
    CHelperProcess(const CHelperProcess&) = delete;
    CHelperProcess& operator=(const CHelperProcess&) = delete;

    CLineReader& Out() { return m_stdout; }
    CChildProcess& Process() { return m_process; }

  private:
    // Declared before the readers: they are destroyed first, after the program has ended.
    CChildProcess m_process;
    CLineReader m_stdout;
    CLineReader m_stderr;
};

// A top-level window as xdotool sees it.
struct CXWindow {
    std::string m_strId;
    std::string m_strName;
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
};

class CXvfbDisplay {
  public:
    // The tools a desktop test needs; those of them not installed.
    static std::vector<std::string> MissingTools() {
        std::vector<std::string> missing;
        for (const char* tool : {"Xvfb", "trayer", "xdotool"}) {
            if (FindProgram(tool).empty()) {
                missing.emplace_back(tool);
            }
        }
        return missing;
    }

    // Starts Xvfb on the first free display number, which it reports on its standard output,
    // and a tray panel at the screen's bottom-right corner once the display is up.
    CXvfbDisplay()
        : m_xvfb({FindProgram("Xvfb"), "-displayfd", "1", "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp"}),
          m_strDisplay(":" + m_xvfb.Out().WaitForLine("")) {
        if (const char* previous = std::getenv("DISPLAY")) {
            m_previousDisplay = previous;
        }
        ::setenv("DISPLAY", m_strDisplay.c_str(), 1);
        m_tray.emplace(std::vector<std::string>{
            FindProgram("trayer"), "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
            "--width", "48", "--heighttype", "pixel", "--height", "24"});
        // A client that starts before the panel owns the tray settles for its main window for
        // the whole run; the panel shows itself only once it owns it.
        PollFor(
            [] {
                return !Xdotool({"search", "--onlyvisible", "--class", "^trayer$"}).empty();
            },
            kServerBound);
    }
    ~CXvfbDisplay() {
        m_windowManager.reset();
        m_tray.reset();
        if (m_previousDisplay) {
            ::setenv("DISPLAY", m_previousDisplay->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    CXvfbDisplay(const CXvfbDisplay&) = delete;
    CXvfbDisplay& operator=(const CXvfbDisplay&) = delete;

    // What a test with a window manager needs besides MissingTools; those not installed.
    static std::vector<std::string> MissingWindowManagerTools() {
        std::vector<std::string> missing;
        for (const char* tool : {"openbox", "xprop"}) {
            if (FindProgram(tool).empty()) {
                missing.emplace_back(tool);
            }
        }
        return missing;
    }

    // Starts openbox and waits until it manages the screen; false if it did not come up.
    bool StartWindowManager() {
        m_windowManager.emplace(std::vector<std::string>{FindProgram("openbox")});
        return PollFor(
            [] {
                return RootProperty("_NET_SUPPORTING_WM_CHECK").find("window id") !=
                       std::string::npos;
            },
            kServerBound);
    }

    // The client windows as the window manager stacks them, bottom first ("" when none
    // manages the screen).
    static std::vector<std::string> StackingOrder() {
        std::vector<std::string> ids;
        const std::string text = RootProperty("_NET_CLIENT_LIST_STACKING");
        const std::size_t hash = text.find('#');
        if (hash == std::string::npos) {
            return ids;
        }
        std::istringstream list(text.substr(hash + 1));
        for (std::string id; std::getline(list, id, ',');) {
            ids.push_back(std::to_string(std::stoul(id, nullptr, 16)));
        }
        return ids;
    }

    // ":N", set as DISPLAY for this process and the programs it starts while it lives.
    const std::string& Display() const { return m_strDisplay; }

    // What xdotool writes on its standard output for these arguments.
    static std::string Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {FindProgram("xdotool")};
        argv.insert(argv.end(), args.begin(), args.end());
        return Output(argv);
    }
    // What xprop says of the root window's property.
    static std::string RootProperty(const std::string& property) {
        return Output({FindProgram("xprop"), "-root", property});
    }
    static std::string Output(const std::vector<std::string>& argv) {
        CChildProcess tool(argv);
        CUniqueFd out(tool.TakeStdout());
        std::string text;
        char chunk[4096];
        for (ssize_t got; (got = ::read(out.Get(), chunk, sizeof chunk)) > 0;) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
        tool.WaitExit(kServerBound);
        return text;
    }

    // The visible windows of a program, by its class name, with their names and geometry.
    static std::vector<CXWindow> VisibleWindows(const std::string& className) {
        std::vector<CXWindow> windows;
        std::istringstream ids(
            Xdotool({"search", "--onlyvisible", "--classname", "^" + className + "$"}));
        for (std::string id; std::getline(ids, id);) {
            CXWindow window;
            window.m_strId = id;
            std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", id}));
            for (std::string line; std::getline(shell, line);) {
                const std::size_t equals = line.find('=');
                if (equals == std::string::npos) {
                    continue;
                }
                const std::string key = line.substr(0, equals);
                const int value = std::atoi(line.c_str() + equals + 1);
                if (key == "X") {
                    window.m_nX = value;
                } else if (key == "Y") {
                    window.m_nY = value;
                } else if (key == "WIDTH") {
                    window.m_nWidth = value;
                } else if (key == "HEIGHT") {
                    window.m_nHeight = value;
                }
            }
            window.m_strName = Xdotool({"getwindowname", id});
            if (!window.m_strName.empty() && window.m_strName.back() == '\n') {
                window.m_strName.pop_back();
            }
            windows.push_back(window);
        }
        return windows;
    }

    // Clicks button (1 left, 3 right) in the window's middle. The pointer comes in from the
    // screen's corner: Qt takes a click only in a window it has seen the pointer enter.
    static void Click(const CXWindow& window, int button) {
        Xdotool({"mousemove", "0", "0", "mousemove", "--window", window.m_strId,
                 std::to_string(window.m_nWidth / 2), std::to_string(window.m_nHeight / 2), "click",
                 std::to_string(button)});
    }
    // A key as xdotool names it ("Return", "e"), to the window with the keyboard focus.
    static void Key(const std::string& key) { Xdotool({"key", key}); }

  private:
    CHelperProcess m_xvfb;
    std::string m_strDisplay;
    std::optional<std::string> m_previousDisplay;
    std::optional<CHelperProcess> m_tray;  // started once the display is known
    std::optional<CHelperProcess> m_windowManager;
};

}  // namespace kova::test
