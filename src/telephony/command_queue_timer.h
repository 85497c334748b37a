// The command-queue poll as the line state sees it: started by a successful registration,
// stopped by log-off and by the unregistered state.
#pragma once

namespace kova {

class ICommandQueueTimer {
  public:
    virtual ~ICommandQueueTimer() = default;
    virtual void StartCommandQueue() = 0;
    virtual void StopCommandQueue() = 0;
};

}  // namespace kova
