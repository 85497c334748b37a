// CCallControl: dial, answer and hang up for another program on the desktop, through the
// softphone's checks, its Dial and its requests, and the line's state as that program is told
// it. Refusals are answered to the program, not shown to the agent.
#pragma once

#include <functional>
#include <string>

#include "link/cti_link.h"
#include "ports/call_control.h"
#include "telephony/line_state.h"

namespace kova {

// Main thread only; the link and the line outlive it.
class CCallControl : public ICallControl {
  public:
    // Dials a checked number as the softphone's "&Dial" does.
    using DialPath = std::function<void(const std::string& number)>;

    CCallControl(ICtiLink& link, const CLineState& line, DialPath dial)
        : m_link(link), m_line(line), m_dial(std::move(dial)) {}

    CCallControlResult Dial(const std::string& destination) override;
    CCallControlResult Answer() override;
    CCallControlResult Hangup() override;
    std::string RegisteredExtension() const override;
    LineStanding Standing() const override;

  private:
    bool IsReady() const { return m_line.IsConnected() && m_line.IsRegistered(); }
    // A request's result as the caller is told it: above 0 is sent, else logged as failed.
    static CCallControlResult Outcome(const char* requestName, int result);

    ICtiLink& m_link;
    const CLineState& m_line;
    const DialPath m_dial;
};

}  // namespace kova
