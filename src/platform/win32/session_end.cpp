// The session end from the console's control events. The system calls the handler on a thread
// of its own for each event; the handler tells the listener there, under a lock that Stop takes
// so that no announcement outlives the watch.
#include "platform/session_end.h"

#include <windows.h>

#include <mutex>

namespace kova {
namespace {

std::mutex g_watchLock;
ISessionEndListener* g_pListener = nullptr;  // the watch holding the events; guarded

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

BOOL WINAPI OnControlEvent(DWORD event) {
    const char* name = EventName(event);
    if (name == nullptr) {
        return FALSE;
    }
    const std::lock_guard<std::mutex> lock(g_watchLock);
    if (g_pListener == nullptr) {
        return FALSE;  // the next handler (the default one ends the process)
    }
    g_pListener->OnSessionEndAnnounced(name);
    return TRUE;
}

std::string Failed(const char* step) {
    return std::string(step) + " failed. Error " + std::to_string(::GetLastError());
}

}  // namespace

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
    if (!::SetConsoleCtrlHandler(OnControlEvent, TRUE)) {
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
    ::SetConsoleCtrlHandler(OnControlEvent, FALSE);
    // Waits for an announcement in progress on the system's thread.
    const std::lock_guard<std::mutex> lock(g_watchLock);
    g_pListener = nullptr;
    native.m_bInstalled = false;
}

}  // namespace kova
