// The main-loop port: the main thread's queue of tasks and its window timers. Every handler,
// every pop and every delivered link message runs on the thread that calls Run.
#pragma once

#include <cstdint>
#include <functional>

namespace kova {

class IMainLoop {
  public:
    using Task = std::function<void()>;

    virtual ~IMainLoop() = default;

    // From any thread. Tasks run on the main thread in the order they were posted. Never
    // blocks and never drops a task. Tasks still queued when Run returns wait for the next
    // Run; those still queued when the loop is destroyed are discarded without running.
    virtual void Post(Task task) = 0;

    // Window timers, named by owner and id as the window timers they stand for: onTimer runs on
    // the main thread every periodMs until killed. Starting an existing (owner, id) restarts it
    // with the new period and callback. Main thread only.
    virtual void StartTimer(const void* owner, int id, std::uint32_t periodMs, Task onTimer) = 0;
    // Killing a timer that does not run does nothing. After it returns the callback is not
    // called again, also from inside that timer's own callback.
    virtual void KillTimer(const void* owner, int id) = 0;

    // Main thread only: waits until done() holds or timeoutMs has passed; true when done()
    // held. done() is checked at the start, after every WakeWait and at the time-out, on the
    // main thread. Meanwhile no task, no timer and no input of the agent's reaches the core,
    // which must not be re-entered; a front end with windows keeps painting them. Tasks queued
    // meanwhile run afterwards in their order, a timer that came due fires once afterwards,
    // and the agent's clicks and keys are delivered afterwards.
    virtual bool WaitResponsive(const std::function<bool()>& done, std::uint32_t timeoutMs) = 0;
    // From any thread, also under the caller's own locks: the wait in progress, if any, checks
    // its condition again. One that comes between a check and the sleep is not lost.
    virtual void WakeWait() = 0;

    // Runs tasks and timers until Quit; returns the exit code given to Quit.
    virtual int Run() = 0;
    // From any thread: Run returns exitCode once the task in progress, if any, has returned.
    // A Quit while Run is not running makes the next Run return at once.
    virtual void Quit(int exitCode) = 0;
};

}  // namespace kova
