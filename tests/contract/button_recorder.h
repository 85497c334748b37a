// Records the presses and clicks a window reports, as the presenter behind a view would get them.
#pragma once

#include <vector>

#include "ports/about_view.h"
#include "ports/minipop_view.h"
#include "ports/settings_view.h"
#include "ports/simulator_view.h"
#include "ports/softphone_view.h"

namespace kova::contract {

// Puts the reports of five kinds of window into one list in the order they arrive, so a test can
// hand the same object to any of these views and compare m_pressed. The list does not say which
// window reported, so use one recorder per view.
class ButtonRecorder : public ISoftphoneButtons,
                       public ISimulatorButtons,
                       public ISettingsButtons,
                       public IAboutButtons,
                       public IMinipopClicks {
  public:
    // A minipop click carries no id, so each side gets a negative mark.
    static constexpr int kLeftClick = -1;
    static constexpr int kRightClick = -2;

    void OnSoftphoneButton(int buttonId) override { m_pressed.push_back(buttonId); }
    void OnSimulatorButton(int buttonId) override { m_pressed.push_back(buttonId); }
    void OnSettingsButton(int buttonId) override { m_pressed.push_back(buttonId); }
    void OnAboutButton(int controlId) override { m_pressed.push_back(controlId); }
    void OnMinipopLeftClick() override { m_pressed.push_back(kLeftClick); }
    void OnMinipopRightClick() override { m_pressed.push_back(kRightClick); }

    // Grows for the recorder's whole life; nothing here clears it.
    std::vector<int> m_pressed;
};

}  // namespace kova::contract
