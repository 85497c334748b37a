// The minipop on Qt: a top-most window of 120 by 100 pixels without a taskbar entry, near the
// bottom-right corner of the available area, drawing blue text inside a raised dialog frame and
// a sunken client edge of its own (no window manager frames it).
#pragma once

#include <QIcon>

#include <memory>
#include <string>

#include "ports/minipop_view.h"

class QWidget;

namespace kova {

class CQtMinipop : public IMinipopView {
  public:
    CQtMinipop();
    ~CQtMinipop() override;
    CQtMinipop(const CQtMinipop&) = delete;
    CQtMinipop& operator=(const CQtMinipop&) = delete;

    // Windows opened from now on bypass the window manager: where it would place them itself
    // (a compositor's, through XWayland), only an unmanaged window keeps its corner.
    void SetUnmanaged(bool unmanaged) { m_bUnmanaged = unmanaged; }

    // The open window, or none; for pictures and tests.
    QWidget* Widget() const;

    void OpenWindow(IMinipopClicks& clicks) override;
    void CloseWindow() override;
    void SetText(const std::string& text) override;
    void ShowWindow() override;
    void HideWindow() override;

  private:
    class CWindow;
    // Drawn once: a ring makes a new window, and a window's icon travels to the X server with it.
    QIcon m_icon;
    bool m_bUnmanaged = false;
    std::unique_ptr<CWindow> m_window;
};

}  // namespace kova
