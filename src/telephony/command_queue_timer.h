// The command-queue poll as the line state and the start-up see it: started by a successful
// registration, stopped by log-off and by the unregistered state; files left by an earlier
// run are deleted at start-up.
#pragma once

namespace kova {

class ICommandQueueTimer {
  public:
    virtual ~ICommandQueueTimer() = default;
    virtual void StartCommandQueue() = 0;
    virtual void StopCommandQueue() = 0;
    // Before the first connection, so that no command of an earlier run is carried out.
    virtual void DeleteStaleCommandFiles() {}
};

}  // namespace kova
