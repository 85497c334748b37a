// FakeRemedyUserScreen: the desktop help-desk client's screen as a record: every state it was
// shown and every show and foreground request, in order.
#pragma once

#include <string>
#include <vector>

#include "ports/remedy_user_screen.h"

namespace kova::test {

class FakeRemedyUserScreen : public IRemedyUserScreen {
  public:
    void ShowState(const CRemedyUserScreenState& state) override { m_states.push_back(state); }
    void ShowWindow(RemedyWindow window, int showCommand) override {
        m_requests.push_back("show " + std::to_string(window) + " " + std::to_string(showCommand));
    }
    void SetForegroundWindow(RemedyWindow window) override {
        m_requests.push_back("foreground " + std::to_string(window));
    }

    const CRemedyUserScreenState& Last() const {
        static const CRemedyUserScreenState none;
        return m_states.empty() ? none : m_states.back();
    }

    std::vector<CRemedyUserScreenState> m_states;
    std::vector<std::string> m_requests;
};

}  // namespace kova::test
