// The desktop help-desk client's windows as the pops see them: a frame window, its form area
// (the multiple-document client) and the form windows in it, recognised by their titles.
// Windows belong to the desktop client; the program only names them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kova {

// A window's name; 0 names no window.
using RemedyWindow = std::uintptr_t;
inline constexpr RemedyWindow kNoRemedyWindow = 0;

class IRemedyWindowFinder {
  public:
    using Visitor = std::function<bool(RemedyWindow window)>;

    virtual ~IRemedyWindowFinder() = default;
    // The frame window, none when the desktop client does not run.
    virtual RemedyWindow FindFrameWindow() = 0;
    // The frame's form area, none when frame is not the frame or has no form area.
    virtual RemedyWindow FindFormArea(RemedyWindow frame) = 0;
    // Visits every window below frame, children of children too, until the visitor returns
    // false. True when the visit ran to its end.
    virtual bool VisitChildWindows(RemedyWindow frame, const Visitor& visitor) = 0;
    // The window's title in full, empty for a window without one or no window. A caller that
    // reads titles into a bounded buffer cuts them itself.
    virtual std::string GetWindowTitle(RemedyWindow window) = 0;
};

// Requests to the form area about its form windows, and closing a window.
class IRemedyFormWindows {
  public:
    virtual ~IRemedyFormWindows() = default;
    virtual void ActivateFormWindow(RemedyWindow formArea, RemedyWindow window) = 0;
    virtual void DestroyFormWindow(RemedyWindow formArea, RemedyWindow window) = 0;
    virtual RemedyWindow GetActiveFormWindow(RemedyWindow formArea) = 0;
    // Asks the window to close, as its close box would.
    virtual void CloseWindow(RemedyWindow window) = 0;
};

// The desktop's foreground window and a window's show state.
class IRemedyForeground {
  public:
    // The show commands the pops give: restore a minimised window, or show it as it is.
    enum ShowCommand : int { ShowRestore = 9, ShowAsIs = 5 };

    virtual ~IRemedyForeground() = default;
    virtual RemedyWindow GetForegroundWindow() = 0;
    virtual void SetForegroundWindow(RemedyWindow window) = 0;
    virtual bool IsMinimised(RemedyWindow window) = 0;
    virtual void ShowWindow(RemedyWindow window, int showCommand) = 0;
};

}  // namespace kova
