// CHeadlessSignals: SIGTERM and SIGINT end the desktop session headless: the first of them
// reaches ICommandTarget::OnSessionEnd on the main thread, once, after ISessionEnding was told
// on the watcher's thread.
#pragma once

#include <signal.h>

#include <thread>

#include "foundation/lifetime_guard.h"
#include "platform/posix/unique_fd.h"
#include "ports/commands.h"
#include "ports/main_loop.h"
#include "ports/session_ending.h"

namespace kova {

// The handlers only write the signal's number into a pipe; a watcher thread turns the first
// one into a task on the main loop. One instance at a time holds the signals.
class CHeadlessSignals {
  public:
    // ending, when given, is told at once, before the main thread is.
    CHeadlessSignals(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending = nullptr);
    CHeadlessSignals(const CHeadlessSignals&) = delete;
    CHeadlessSignals& operator=(const CHeadlessSignals&) = delete;
    ~CHeadlessSignals();

    // Installs the handlers and starts the watcher; false (logged) when another instance holds
    // the signals or the pipe, handlers or thread could not be set up.
    bool Start();
    // Puts the earlier handlers back and ends the watcher. A session end already handed to the
    // loop still runs, unless this object is gone by then.
    void Stop();

  private:
    // The watcher thread: reads signal numbers until the stop byte.
    void Watch(CLifetimeGuard::CWatch alive);

    IMainLoop& m_loop;
    ISessionEnding* const m_pEnding;
    ICommandTarget& m_target;
    // A session end left in the loop after this object is gone does nothing.
    CLifetimeGuard m_alive;
    CUniqueFd m_pipeRead;
    CUniqueFd m_pipeWrite;
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
    bool m_bInstalled = false;
    bool m_bDelivered = false;  // the watcher's own: the session ends once per instance
    std::thread m_watcher;
};

}  // namespace kova
