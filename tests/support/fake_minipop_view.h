// FakeMinipopView: the minipop window's port as state for presenter tests: whether it is open
// and visible, its text, how often it was opened, and clicks as the agent makes them.
#pragma once

#include <string>

#include "ports/minipop_view.h"

namespace kova::test {

class FakeMinipopView : public IMinipopView {
  public:
    void OpenWindow(IMinipopClicks& clicks) override {
        m_pClicks = &clicks;
        m_bVisible = false;
        m_strText.clear();
        ++m_nOpenCount;
    }
    void CloseWindow() override {
        m_pClicks = nullptr;
        m_bVisible = false;
    }
    void SetText(const std::string& text) override { m_strText = text; }
    void ShowWindow() override { m_bVisible = true; }
    void HideWindow() override { m_bVisible = false; }

    bool IsOpen() const { return m_pClicks != nullptr; }
    bool IsVisible() const { return IsOpen() && m_bVisible; }
    const std::string& Text() const { return m_strText; }
    int OpenCount() const { return m_nOpenCount; }

    // False when no window is open to click.
    bool LeftClick() {
        if (m_pClicks == nullptr) {
            return false;
        }
        m_pClicks->OnMinipopLeftClick();
        return true;
    }
    bool RightClick() {
        if (m_pClicks == nullptr) {
            return false;
        }
        m_pClicks->OnMinipopRightClick();
        return true;
    }

  private:
    IMinipopClicks* m_pClicks = nullptr;
    bool m_bVisible = false;
    std::string m_strText;
    int m_nOpenCount = 0;
};

}  // namespace kova::test
