// The desktop benchmarks' X display: Xvfb, with or without a system tray panel, and a watch on
// the top-level windows the X server maps, each seen with the moment its MapNotify arrived.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "integration/desktop_display.h"

struct _XDisplay;

namespace kova::bench {

using Clock = std::chrono::steady_clock;

class CBenchDisplay {
  public:
    // Starts Xvfb on a free display number and sets DISPLAY; with withTray a tray panel too.
    explicit CBenchDisplay(bool withTray);
    ~CBenchDisplay();
    CBenchDisplay(const CBenchDisplay&) = delete;
    CBenchDisplay& operator=(const CBenchDisplay&) = delete;

    // Xvfb, trayer and xdotool, those of them not installed.
    static std::vector<std::string> MissingTools() { return test::CXvfbDisplay::MissingTools(); }

  private:
    test::CHelperProcess m_xvfb;
    std::optional<test::CHelperProcess> m_tray;
};

struct CMappedWindow {
    unsigned long m_nId = 0;
    std::string m_strName;
    int m_nWidth = 0;
    int m_nHeight = 0;
    Clock::time_point m_seen;  // when the watch received the map
};

// A connection of its own to $DISPLAY that hears of every child of the root window being
// mapped, unmapped or destroyed. Without a window manager the programs' windows are those.
class CMapWatch {
  public:
    CMapWatch();
    ~CMapWatch();
    CMapWatch(const CMapWatch&) = delete;
    CMapWatch& operator=(const CMapWatch&) = delete;

    // Forgets what happened so far: the next wait sees only what comes after.
    void Drain();
    // The next window mapped that matches; nullopt when none within the bound.
    std::optional<CMappedWindow> WaitForMap(
        const std::function<bool(const CMappedWindow&)>& matches, std::chrono::milliseconds bound);
    // For a caller that waits on several things at once: the connection to poll for input,
    // and the first window among the events already come in that matches, without waiting.
    int ConnectionFd() const;
    std::optional<CMappedWindow> PendingMap(
        const std::function<bool(const CMappedWindow&)>& matches);
    // Waits until the window is unmapped or destroyed; false when it was not within the bound.
    bool WaitForGone(unsigned long window, std::chrono::milliseconds bound);
    // The watch's own delay: a window mapped from a second connection, from its map request
    // reaching the server (a round trip confirms it) to the MapNotify received here.
    Clock::duration OwnMapDelay();

  private:
    // The next event of interest, as its type and window; false at the deadline.
    bool NextEvent(Clock::time_point deadline, int& type, unsigned long& window,
                   Clock::time_point& seen);
    void Describe(CMappedWindow& window);

    _XDisplay* m_pDisplay = nullptr;
};

}  // namespace kova::bench
