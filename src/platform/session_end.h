// The desktop session's end as the system announces it to the process: SIGTERM and SIGINT on
// POSIX systems; the console's control events (Ctrl+C, Ctrl+Break, close, log-off, shut-down)
// on Windows.
#pragma once

#include <memory>
#include <string>

namespace kova {

class ISessionEndListener {
  public:
    virtual ~ISessionEndListener() = default;
    // The system announced the session's end; event names it for the log ("signal 15"). Called
    // on the watch's own thread, for every announcement, in order.
    virtual void OnSessionEndAnnounced(const std::string& event) = 0;
    // The watch could not go on waiting (why, for the log); nothing more is announced.
    virtual void OnWatchFailed(const std::string& failure) = 0;
};

// One watch at a time holds the announcements; the earlier handlers come back on Stop.
class CSessionEndWatch {
  public:
    CSessionEndWatch();
    CSessionEndWatch(const CSessionEndWatch&) = delete;
    CSessionEndWatch& operator=(const CSessionEndWatch&) = delete;
    ~CSessionEndWatch();

    // Starts the watch's thread and takes the announcements. False, with failure saying why,
    // when this or another watch already runs or the system refused a step.
    bool Start(ISessionEndListener& listener, std::string& failure);
    // Gives the announcements back and ends the thread, after the listener was told of every
    // announcement made before. Harmless when not started. Where the system ends the process
    // as soon as an announcement returns (Windows' close, log-off and shut-down), the
    // announcement is held until this is called, a few seconds at most: call it once the
    // session has ended.
    void Stop();

  private:
    struct CNative;
    std::unique_ptr<CNative> m_pNative;
};

}  // namespace kova
