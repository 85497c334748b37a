// Xvfb and its tray panel for the desktop benchmarks, and the watch on mapped windows over
// Xlib: the root's substructure events, read with poll so that a wait has a bound.
#include "desktop_bench_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdlib>
#include <stdexcept>

namespace kova::bench {

// Runs a private X server and reports when windows on it appear and go. The constructor starts
// Xvfb, reads the display number it chose and sets DISPLAY, so a CMapWatch has to be created
// afterwards: it connects through that variable. The waits of the watch all go through NextEvent,
// which hands out map, unmap and destroy events with the moment each was read. An event taken by
// one wait is gone for the next, so waiting for a map also uses up the unmaps that came before it.
CBenchDisplay::CBenchDisplay(bool withTray)
    : m_xvfb({test::FindProgram("Xvfb"), "-displayfd", "1", "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp"}) {
    std::string display(1, ':');
    // With -displayfd 1 Xvfb writes the number it picked to its standard output once it accepts
    // connections, so this line also waits for its start. A line of 99 gives ":99".
    display += m_xvfb.Out().WaitForLine("");
    ::setenv("DISPLAY", display.c_str(), 1);
    // trayer gets no display on its command line, so DISPLAY must be set before it starts.
    if (withTray) {
        m_tray.emplace(std::vector<std::string>{
            test::FindProgram("trayer"), "--edge", "bottom", "--align", "right", "--widthtype",
            "pixel", "--width", "48", "--heighttype", "pixel", "--height", "24"});
    }
}

CBenchDisplay::~CBenchDisplay() {
    // The panel goes while its X server is still held: m_xvfb is destroyed only after this body.
    m_tray.reset();
    ::unsetenv("DISPLAY");
}

namespace {

// A window may be gone by the time the watch asks for its name: that is no reason to end.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

CMapWatch::CMapWatch() : m_pDisplay(XOpenDisplay(nullptr)) {
    if (m_pDisplay == nullptr) {
        throw std::runtime_error("cannot open the X display");
    }
    // Xlib keeps one error handler for the whole process, so this also covers the second
    // connection in OwnMapDelay.
    XSetErrorHandler(IgnoreXError);
    XSelectInput(m_pDisplay, DefaultRootWindow(m_pDisplay), SubstructureNotifyMask);
    // The round trip makes sure the server has taken the event selection before the constructor
    // returns; a window mapped right after it is reported.
    XSync(m_pDisplay, False);
}

CMapWatch::~CMapWatch() {
    XCloseDisplay(m_pDisplay);
}

void CMapWatch::Drain() {
    // Brings in the events the server sent before answering; without it some could still be on
    // their way and turn up in the next wait.
    XSync(m_pDisplay, False);
    while (XPending(m_pDisplay) > 0) {
        XEvent event;
        XNextEvent(m_pDisplay, &event);
    }
}

bool CMapWatch::NextEvent(Clock::time_point deadline, int& type, unsigned long& window,
                          Clock::time_point& seen) {
    for (;;) {
        // Events already in Xlib's queue do not make the socket readable, so the queue is emptied
        // before poll. Coming before the deadline check, it also lets a bound of zero look at what
        // has arrived.
        while (XPending(m_pDisplay) > 0) {
            XEvent event;
            XNextEvent(m_pDisplay, &event);
            seen = Clock::now();
            type = event.type;
            if (type == MapNotify) {
                window = event.xmap.window;
                return true;
            }
            if (type == UnmapNotify) {
                window = event.xunmap.window;
                return true;
            }
            if (type == DestroyNotify) {
                window = event.xdestroywindow.window;
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // The cast above cuts 5.7 ms to 5; the added one makes poll wait 6, so it does not wake
        // early and spin.
        pollfd connection{ConnectionNumber(m_pDisplay), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(left.count()) + 1);
    }
}

void CMapWatch::Describe(CMappedWindow& window) {
    // Qt names its windows in _NET_WM_NAME (UTF-8) as well as WM_NAME.
    const Atom names[] = {XInternAtom(m_pDisplay, "_NET_WM_NAME", False), XA_WM_NAME};
    for (const Atom name : names) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length of 1024 is in units of four bytes. For a window already gone the call fails,
        // and the name stays empty and the size 0 by 0.
        if (XGetWindowProperty(m_pDisplay, window.m_nId, name, 0, 1024, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            window.m_strName.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
            if (!window.m_strName.empty()) {
                break;
            }
        }
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(m_pDisplay, window.m_nId, &attributes) != 0) {
        window.m_nWidth = attributes.width;
        window.m_nHeight = attributes.height;
    }
}

std::optional<CMappedWindow> CMapWatch::WaitForMap(
    const std::function<bool(const CMappedWindow&)>& matches, std::chrono::milliseconds bound) {
    // Fixed once, so windows that do not match cannot stretch the bound.
    const Clock::time_point deadline = Clock::now() + bound;
    int type = 0;
    unsigned long id = 0;
    Clock::time_point seen;
    while (NextEvent(deadline, type, id, seen)) {
        if (type != MapNotify) {
            continue;
        }
        CMappedWindow window;
        window.m_nId = id;
        // Taken before Describe, whose round trips to the server would otherwise count as delay.
        window.m_seen = seen;
        Describe(window);
        if (matches(window)) {
            return window;
        }
    }
    return std::nullopt;
}

int CMapWatch::ConnectionFd() const {
    return ConnectionNumber(m_pDisplay);
}

std::optional<CMappedWindow> CMapWatch::PendingMap(
    const std::function<bool(const CMappedWindow&)>& matches) {
    return WaitForMap(matches, std::chrono::milliseconds(0));
}

bool CMapWatch::WaitForGone(unsigned long window, std::chrono::milliseconds bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    int type = 0;
    unsigned long id = 0;
    Clock::time_point seen;
    while (NextEvent(deadline, type, id, seen)) {
        // Destroying a mapped window sends an unmap first, so its destroy event may still follow
        // after this returns.
        if (id == window && (type == UnmapNotify || type == DestroyNotify)) {
            return true;
        }
    }
    return false;
}

Clock::duration CMapWatch::OwnMapDelay() {
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) {
        throw std::runtime_error("cannot open the X display");
    }
    const Window window =
        XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    // Creation is finished before the clock starts, so only the mapping is timed.
    XSync(other, False);
    Drain();
    const Clock::time_point asked = Clock::now();
    XMapWindow(other, window);
    XFlush(other);
    const std::optional<CMappedWindow> mapped =
        WaitForMap([window](const CMappedWindow& each) { return each.m_nId == window; },
                   std::chrono::seconds(10));
    // Cleaned up before the result is checked, so the failing path releases the window and
    // connection too.
    XDestroyWindow(other, window);
    XCloseDisplay(other);
    if (!mapped) {
        throw std::runtime_error("the watch did not see its own window mapped");
    }
    return mapped->m_seen - asked;
}

}  // namespace kova::bench
