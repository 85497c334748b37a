// The choice of Qt's platform from the session's environment, and the line that explains it.
#include "shell/desktop_platform.h"

namespace kova {
namespace {

// Turns the three environment strings into one decision: a platform name, two placement flags and
// a log line. The tests run in order and the first match returns: a non-empty QT_QPA_PLATFORM,
// then both displays, then Wayland alone, then the rest. The result is only a value; nothing here
// changes the environment.
constexpr const char* kLogPrefix = "CDesktopSession. ";

// QT_QPA_PLATFORM may list platforms to try in order ("wayland;xcb"); the first is the one
// that runs wherever it can.
bool IsWaylandPlatform(const std::string& platforms) {
    // Without a ';', find gives npos and substr keeps the whole string.
    const std::string first = platforms.substr(0, platforms.find(';'));
    // Searching back from position 0 can match only there, so this is a prefix test: "wayland-egl"
    // passes, "xcb" does not.
    return first.rfind("wayland", 0) == 0;
}

}  // namespace

CDesktopPlatform ChooseDesktopPlatform(const CDesktopEnvironment& environment) {
    const bool wayland = !environment.m_strWaylandDisplay.empty();
    const bool x11 = !environment.m_strX11Display.empty();
    if (!environment.m_strQtPlatform.empty()) {
        const bool placed = !IsWaylandPlatform(environment.m_strQtPlatform);
        return CDesktopPlatform{
            std::string(), placed, false,
            std::string(kLogPrefix) + "Running on Qt's \"" + environment.m_strQtPlatform +
                "\" platform, which QT_QPA_PLATFORM asks for" +
                (placed ? std::string()
                        : "; the minipop is not placed at the screen's corner and no window "
                          "stays on top")};
    }
    // Must come before the test of wayland alone, which would also match here and give up window
    // placement.
    if (wayland && x11) {
        return CDesktopPlatform{"xcb", true, true,
                                std::string(kLogPrefix) +
                                    "Running on Qt's xcb platform through XWayland: a Wayland "
                                    "session does not let a program place its own windows"};
    }
    if (wayland) {
        return CDesktopPlatform{
            "wayland", false, false,
            std::string(kLogPrefix) +
                "Running on Qt's wayland platform: the Wayland session offers no XWayland "
                "($DISPLAY is not set), so the minipop is not placed at the screen's corner, "
                "no window stays on top, and the minipop is a desktop notification where the "
                "session has a notification service"};
    }
    // WAYLAND_DISPLAY is empty here; the empty name leaves QT_QPA_PLATFORM untouched.
    return CDesktopPlatform{std::string(), true, false,
                            std::string(kLogPrefix) +
                                "Running on Qt's xcb platform: an X11 "
                                "session ($WAYLAND_DISPLAY is not set)"};
}

}  // namespace kova
