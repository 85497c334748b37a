// Stand-ins for parts this build does not have yet, so the main window can be wired whole:
// the command-queue poll, and the softphone's event list with no softphone window.
#pragma once

#include "telephony/command_queue_timer.h"
#include "telephony/pop_targets.h"

namespace kova {

// Registration starts and stops the poll; without a command queue there is nothing to run.
class CNoCommandQueueTimer : public ICommandQueueTimer {
  public:
    void StartCommandQueue() override {}
    void StopCommandQueue() override {}
};

// The softphone window never opens, so no event is handed to its list.
class CNoSoftphoneEvents : public ISoftphoneEventSink {
  public:
    bool IsSoftphoneOpen() const override { return false; }
    void AddEvent(const CCtiMessage&) override {}
};

}  // namespace kova
