// CSessionEndRelay: the system's announcement of the session's end (platform/session_end.h)
// ends the desktop session of either front end: the first announcement reaches
// ICommandTarget::OnSessionEnd on the main thread, once, after ISessionEnding was told on the
// watch's thread.
#pragma once

#include <string>

#include "foundation/lifetime_guard.h"
#include "platform/session_end.h"
#include "ports/commands.h"
#include "ports/main_loop.h"
#include "ports/session_ending.h"

namespace kova {

class CSessionEndRelay : private ISessionEndListener {
  public:
    // ending, when given, is told at once, before the main thread is.
    CSessionEndRelay(IMainLoop& loop, ICommandTarget& target, ISessionEnding* ending = nullptr);
    CSessionEndRelay(const CSessionEndRelay&) = delete;
    CSessionEndRelay& operator=(const CSessionEndRelay&) = delete;
    ~CSessionEndRelay() override;

    // Starts the watch; false (logged) when another one holds the announcements or it could not
    // be set up.
    bool Start();
    // Gives the announcements back; called once the main loop has ended the session, since an
    // announcement after which the system ends the process waits for it. A session end already
    // handed to the loop still runs, unless this object is gone by then.
    void Stop();

  private:
    void OnSessionEndAnnounced(const std::string& event) override;
    void OnWatchFailed(const std::string& failure) override;

    IMainLoop& m_loop;
    ISessionEnding* const m_pEnding;
    ICommandTarget& m_target;
    // A session end left in the loop after this object is gone does nothing.
    CLifetimeGuard m_alive;
    bool m_bDelivered = false;  // the watch thread's own: the session ends once per instance
    CSessionEndWatch m_watch;   // last: stopped first, while the rest is still there
};

}  // namespace kova
