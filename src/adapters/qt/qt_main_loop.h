// The main loop on Qt's event loop: posted tasks and window timers run in every loop the main
// thread runs, the nested loops of modal boxes included, but not inside a responsive wait.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ports/main_loop.h"

class QEventLoop;

namespace kova {

// Needs the QApplication of the main thread; construct and run it there.
class CQtMainLoop : public IMainLoop {
  public:
    CQtMainLoop();
    ~CQtMainLoop() override;
    CQtMainLoop(const CQtMainLoop&) = delete;
    CQtMainLoop& operator=(const CQtMainLoop&) = delete;

    void Post(Task task) override;
    void StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) override;
    void KillTimer(const void* owner, int id) override;
    // Runs Qt's events without the agent's input, so that the windows paint and the window
    // manager is answered; posted tasks, window timers and a Quit are held until it returns.
    bool WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
    void WakeWait() override;
    // Main thread, for what the desktop itself asks of the core (its log-off) and may come
    // while a responsive wait runs: runs call at once, or from the event loop after the wait.
    void RunOutsideWait(Task call);
    // The same through the main thread's loop, the first one made and still alive (the
    // windows' presses reach the core through it); with none, call runs at once.
    static void RunOutsideWaitOfMainLoop(Task call);
    int Run() override;
    void Quit(int exitCode) override;

  private:
    using TimerKey = std::pair<const void*, int>;
    struct CWindowTimer {
        std::unique_ptr<QTimer> m_timer;
        std::shared_ptr<Task> m_task;
    };

    // One queued call per posted task; each runs the oldest task, so that a Quit stops the
    // tasks behind it and a modal box's loop keeps running them.
    void WakeOne();
    // Cancels every modal box open, so that a Quit is not held up by one.
    static void EndModalBoxes();
    void RequestWake();
    void FireTimer(const TimerKey& key);
    // Main thread: ends the Run of that generation and the boxes open.
    void ExitRun(std::uint64_t generation, bool running);
    // Main thread, after a responsive wait: what it held back runs from the event loop.
    void ReleaseHeld();

    // Receives the queued calls; destroying it drops those still queued.
    QObject m_context;

    std::mutex m_mutex;
    std::deque<Task> m_tasks;            // guarded by m_mutex
    int m_nDeferredWakes = 0;            // guarded: wakes that came while no Run was running
    bool m_bRunning = false;             // guarded
    bool m_bQuitAsked = false;           // guarded
    int m_nExitCode = 0;                 // guarded
    std::uint64_t m_nRunGeneration = 0;  // guarded: which Run a queued exit is meant for
    QEventLoop* m_pLoop = nullptr;       // main thread only

    // Main thread only. Timers killed from inside a timer's callback are kept until no callback
    // runs, so that a QTimer is never deleted inside its own signal.
    std::map<TimerKey, CWindowTimer> m_timers;
    std::vector<std::unique_ptr<QTimer>> m_killedTimers;
    int m_nCallbackDepth = 0;

    // Main thread only: what came during a responsive wait, in the order it came.
    // The loop the windows' presses go through; main thread only.
    static CQtMainLoop* s_pMainLoop;
    bool m_bWaiting = false;
    int m_nHeldWakes = 0;
    std::vector<TimerKey> m_heldTimers;  // each once
    std::vector<std::pair<std::uint64_t, bool>> m_heldExits;
    std::vector<Task> m_heldCalls;
};

}  // namespace kova
