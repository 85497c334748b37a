// A Wayland session without a screen for a test of the desktop program: weston with its
// headless back end on a socket of its own, with XWayland where the test asks for it. The
// X display XWayland takes is the one weston's log names.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "integration/desktop_display.h"
#include "support/temp_environment.h"

namespace kova::test {

class CWestonSession {
  public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // What a test of a Wayland session needs; those not installed.
    static std::vector<std::string> MissingTools(bool xwayland) {
        std::vector<std::string> missing;
        for (const char* tool : {"weston", "xdotool"}) {
            if (FindProgram(tool).empty()) {
                missing.emplace_back(tool);
            }
        }
        if (xwayland && FindProgram("Xwayland").empty()) {
            missing.emplace_back("Xwayland (Debian: xwayland)");
        }
        return missing;
    }

    // Starts weston with its runtime folder in env's, and sets WAYLAND_DISPLAY (and DISPLAY to
    // XWayland's, or unsets it) in env for the programs the test starts.
    CWestonSession(TempEnvironment& env, bool xwayland)
        : m_strRuntime(env.Root() + "/run"),
          m_strSocket("kova-wayland-test"),
          m_strLog(env.Root() + "/weston.log") {
        ::mkdir(m_strRuntime.c_str(), 0700);
        env.Set("XDG_RUNTIME_DIR", m_strRuntime);
        std::vector<std::string> argv = {FindProgram("weston"),
                                         "--backend=headless-backend.so",
                                         "--socket=" + m_strSocket,
                                         "--width=" + std::to_string(kWidth),
                                         "--height=" + std::to_string(kHeight),
                                         "--idle-time=0",
                                         "--log=" + m_strLog};
        if (xwayland) {
            argv.emplace_back("--xwayland");
        }
        m_weston.emplace(argv);
        m_bUp = PollFor([&] { return Exists(m_strRuntime + "/" + m_strSocket); }, kServerBound);
        if (m_bUp && xwayland) {
            m_bUp = PollFor([&] { return !(m_strX11Display = XDisplayFromLog()).empty(); },
                            kServerBound);
        }
        env.Set("WAYLAND_DISPLAY", m_strSocket);
        env.Set("DISPLAY", xwayland ? std::optional<std::string>(m_strX11Display) : std::nullopt);
    }
    CWestonSession(const CWestonSession&) = delete;
    CWestonSession& operator=(const CWestonSession&) = delete;

    // The compositor listens (and names XWayland's display where it was asked to).
    bool IsUp() const { return m_bUp; }
    const std::string& X11Display() const { return m_strX11Display; }
    std::string Log() const {
        std::ifstream file(m_strLog);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

  private:
    static bool Exists(const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0;
    }
    // ":N" from "xserver listening on display :N", or "".
    std::string XDisplayFromLog() const {
        const std::string text = Log();
        const std::string marker = "listening on display ";
        const std::size_t at = text.find(marker);
        if (at == std::string::npos) {
            return std::string();
        }
        const std::size_t start = at + marker.size();
        const std::size_t end = text.find_first_of(" \r\n", start);
        return end == std::string::npos ? std::string() : text.substr(start, end - start);
    }

    std::string m_strRuntime;
    std::string m_strSocket;
    std::string m_strLog;
    std::string m_strX11Display;
    bool m_bUp = false;
    std::optional<CHelperProcess> m_weston;
};

}  // namespace kova::test
