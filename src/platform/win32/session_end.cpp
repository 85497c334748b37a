// The session end from the console's control events. The system calls the handler on a thread
// of its own for each event; the handler tells the listener there, under a lock that Stop takes
// so that no announcement outlives the watch.
#include "platform/session_end.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/win32/console_control.h"

namespace kova {
namespace {

std::mutex g_watchLock;
std::condition_variable g_watchStopped;
ISessionEndListener* g_pListener = nullptr;  // the watch holding the events; guarded
unsigned g_nStops = 0;                       // watches stopped so far; guarded

// The system ends the process about five seconds after a close event at the latest.
constexpr auto kSessionEndingBound = std::chrono::seconds(4);

const char* EventName(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return "CTRL_C_EVENT";
        case CTRL_BREAK_EVENT:
            return "CTRL_BREAK_EVENT";
        case CTRL_CLOSE_EVENT:
            return "CTRL_CLOSE_EVENT";
        case CTRL_LOGOFF_EVENT:
            return "CTRL_LOGOFF_EVENT";
        case CTRL_SHUTDOWN_EVENT:
            return "CTRL_SHUTDOWN_EVENT";
        default:
            return nullptr;
    }
}

bool EndsTheProcessOnReturn(DWORD event) {
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

std::string Failed(const char* step) {
    return std::string(step) + " failed. Error " + std::to_string(::GetLastError());
}

}  // namespace

BOOL WINAPI OnConsoleControlEvent(DWORD event) {
    const char* name = EventName(event);
    if (name == nullptr) {
        return FALSE;
    }
    std::unique_lock<std::mutex> lock(g_watchLock);
    if (g_pListener == nullptr) {
        return FALSE;  // the next handler (the default one ends the process)
    }
    g_pListener->OnSessionEndAnnounced(name);
    if (EndsTheProcessOnReturn(event)) {
        // The session ends on the main thread, which stops the watch when it is done.
        const unsigned stops = g_nStops;
        g_watchStopped.wait_for(lock, kSessionEndingBound, [stops] { return g_nStops != stops; });
    }
    return TRUE;
}

struct CSessionEndWatch::CNative {
    bool m_bInstalled = false;
};

CSessionEndWatch::CSessionEndWatch() : m_pNative(std::make_unique<CNative>()) {}

CSessionEndWatch::~CSessionEndWatch() {
    Stop();
}

bool CSessionEndWatch::Start(ISessionEndListener& listener, std::string& failure) {
    CNative& native = *m_pNative;
    if (native.m_bInstalled) {
        failure = "already watching";
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(g_watchLock);
        if (g_pListener != nullptr) {
            failure = "the console's events are already watched";
            return false;
        }
        g_pListener = &listener;
    }
    if (!::SetConsoleCtrlHandler(OnConsoleControlEvent, TRUE)) {
        failure = Failed("SetConsoleCtrlHandler");
        const std::lock_guard<std::mutex> lock(g_watchLock);
        g_pListener = nullptr;
        return false;
    }
    native.m_bInstalled = true;
    return true;
}

void CSessionEndWatch::Stop() {
    CNative& native = *m_pNative;
    if (!native.m_bInstalled) {
        return;
    }
    ::SetConsoleCtrlHandler(OnConsoleControlEvent, FALSE);
    // Waits for an announcement in progress on the system's thread; one that waits for the
    // session's end is let go.
    const std::lock_guard<std::mutex> lock(g_watchLock);
    g_pListener = nullptr;
    ++g_nStops;
    g_watchStopped.notify_all();
    native.m_bInstalled = false;
}

}  // namespace kova
