// The main loop on the Windows message loop: posted tasks and window timers reach a hidden
// message-only window, so they run in every loop the main thread pumps, the modal loops of
// boxes included, but not inside a responsive wait.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ports/main_loop.h"

namespace kova {

// Construct, run and destroy it on the main thread: its window belongs to that thread.
class CWin32MainLoop : public IMainLoop {
  public:
    CWin32MainLoop();
    ~CWin32MainLoop() override;
    CWin32MainLoop(const CWin32MainLoop&) = delete;
    CWin32MainLoop& operator=(const CWin32MainLoop&) = delete;

    void Post(Task task) override;
    void StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) override;
    void KillTimer(const void* owner, int id) override;
    // Pumps paint, sent and posted messages but no input, so that the windows paint and other
    // programs are answered; the loop's own tasks and timers are held until it returns.
    bool WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
    void WakeWait() override;
    // Main thread, for what the windows and the desktop ask of the core (presses, the end of
    // the session) and may come while a responsive wait pumps messages: runs call at once, or
    // from the message loop after the wait.
    void RunOutsideWait(Task call);
    // The same through the main thread's loop, the first one made and still alive; with none,
    // call runs at once.
    static void RunOutsideWaitOfMainLoop(Task call);
    int Run() override;
    void Quit(int exitCode) override;

  private:
    using TimerKey = std::pair<const void*, int>;
    struct CWindowTimer {
        UINT_PTR m_nId = 0;
        std::shared_ptr<Task> m_task;
    };

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Runs the oldest task, when a Run that has not been asked to quit runs, and posts the
    // next wake while tasks are left: one task per message, so that a modal loop keeps running
    // them between its own messages and a Quit stops the tasks behind it.
    void RunOneTask();
    // Any thread: makes sure one wake message is on its way.
    void RequestWake();
    void FireTimer(UINT_PTR timerId);
    // Main thread, after a responsive wait: what it held back runs from the message loop.
    void ReleaseHeld();

    HWND m_window = nullptr;
    // Auto-reset: a wake that comes between a wait's check and its sleep stays set.
    HANDLE m_waitWoken = nullptr;

    std::mutex m_mutex;
    std::deque<Task> m_tasks;    // guarded by m_mutex
    bool m_bWakePosted = false;  // guarded: a wake message is queued
    bool m_bRunning = false;     // guarded
    bool m_bQuitAsked = false;   // guarded
    int m_nExitCode = 0;         // guarded

    // Main thread only. Each start takes a fresh system id, so that a WM_TIMER of an earlier
    // start still queued finds nothing to run.
    std::map<TimerKey, CWindowTimer> m_timers;
    std::map<UINT_PTR, TimerKey> m_timerKeys;
    UINT_PTR m_nLastTimerId = 0;

    // Main thread only: what came during a responsive wait.
    bool m_bWaiting = false;
    bool m_bWakeHeld = false;
    std::vector<TimerKey> m_heldTimers;  // each once, in the order they came due
    std::vector<Task> m_heldCalls;       // RunOutsideWait's, in the order they came

    static CWin32MainLoop* s_pMainLoop;
};

}  // namespace kova
