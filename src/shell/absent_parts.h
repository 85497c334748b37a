// Stand-ins for parts this build does not have yet, so the main window can be wired whole:
// the softphone's event list with no softphone window.
#pragma once

#include "telephony/pop_targets.h"

namespace kova {

// The softphone window never opens, so no event is handed to its list.
class CNoSoftphoneEvents : public ISoftphoneEventSink {
  public:
    bool IsSoftphoneOpen() const override { return false; }
    void AddEvent(const CCtiMessage&) override {}
};

}  // namespace kova
