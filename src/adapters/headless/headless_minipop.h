// CHeadlessMinipop: the minipop window as state, clicked by the console, with what it shows
// written one "label: value" a line.
#pragma once

#include <ostream>
#include <string>

#include "ports/minipop_view.h"

namespace kova {

// Main thread only.
class CHeadlessMinipop : public IMinipopView {
  public:
    // With announce, every ShowWindow writes the window there, as a person sees it come up.
    explicit CHeadlessMinipop(std::ostream* announce = nullptr) : m_pAnnounce(announce) {}

    void OpenWindow(IMinipopClicks& clicks) override;
    void CloseWindow() override;
    void SetText(const std::string& text) override { m_strText = text; }
    void ShowWindow() override;
    void HideWindow() override { m_bVisible = false; }

    bool IsOpen() const { return m_pClicks != nullptr; }
    bool IsVisible() const { return IsOpen() && m_bVisible; }
    std::string Text() const { return m_strText; }
    // Clicks a visible window; false (nothing happens) when none is visible.
    bool LeftClick();
    bool RightClick();

    void WriteControls(std::ostream& out) const;

  private:
    std::ostream* m_pAnnounce;
    IMinipopClicks* m_pClicks = nullptr;
    bool m_bVisible = false;
    std::string m_strText;
};

}  // namespace kova
