// ISessionEnding: told by a front end's own threads (its signal watcher, its input reader)
// that the session ends or the agent chose Exit, before the main thread hears of it, so that
// what holds the main thread up meanwhile (a connection attempt) gives up at once.
#pragma once

namespace kova {

class ISessionEnding {
  public:
    virtual ~ISessionEnding() = default;
    // Any thread; more than once is harmless.
    virtual void OnSessionEnding() = 0;
};

}  // namespace kova
