// Which of Qt's platforms the desktop front end runs on. A Wayland compositor places every
// window itself: there the minipop's corner, the softphone's placement and windows kept on top
// hold only through XWayland, so that is taken where it is offered.
#pragma once

#include <string>

namespace kova {

// The session as its environment describes it; "" for a variable that is not set.
struct CDesktopEnvironment {
    std::string m_strWaylandDisplay;  // WAYLAND_DISPLAY
    std::string m_strX11Display;      // DISPLAY (XWayland's, on a Wayland session)
    std::string m_strQtPlatform;      // QT_QPA_PLATFORM, the user's own choice
};

struct CDesktopPlatform {
    // What to set QT_QPA_PLATFORM to before Qt starts; "" leaves it as it is.
    std::string m_strQtPlatform;
    // False on a native Wayland platform: windows go where the compositor puts them and none
    // stays on top, so the minipop is better a desktop notification.
    bool m_bPlacesWindows = true;
    // Through XWayland the compositor's window manager places the windows it manages as it
    // likes (weston cascades them); the minipop then keeps its corner only unmanaged.
    bool m_bMinipopUnmanaged = false;
    // One line for the diagnostic log: the platform and why.
    std::string m_strLogLine;
};

CDesktopPlatform ChooseDesktopPlatform(const CDesktopEnvironment& environment);

}  // namespace kova
