// CPopWnd: the minipop's presenter. It keeps the values of the call it shows, opens its window
// on Show with a ten-second close timer, and on a left click pops that call in full.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/lifetime_guard.h"
#include "ports/main_loop.h"
#include "ports/minipop_view.h"
#include "telephony/line_state.h"
#include "telephony/pop_targets.h"

namespace kova {

// Main thread only. The loop, the view, the Remedy pop and the line state outlive it.
class CPopWnd : public IPopWindow, private IMinipopClicks {
  public:
    // Window timer 153 (IDT_MINIPOP_CLOSE) of this object.
    static constexpr int kCloseTimerId = 153;
    static constexpr std::uint32_t kCloseTimerMs = 10000;

    // A click pops for the extension line registered and not at all once it is exiting.
    CPopWnd(IMainLoop& loop, IMinipopView& view, IRemedyPop& remedyPop, const CLineState& line);
    CPopWnd(const CPopWnd&) = delete;
    CPopWnd& operator=(const CPopWnd&) = delete;
    // Destroys a window that is still open.
    ~CPopWnd() override;

    // A call id other than the one held starts a new call's values: the previous call's
    // values and text are forgotten, so a click never pops them into this call's form.
    void SetCall(const CPopCall& call) override;
    void SetText(const std::string& text) override { m_strText = text; }
    // Opens the window and starts its close timer when none exists, then shows m_strText.
    void Show() override;
    // Hides an open window; it stays open and its timer keeps counting.
    void Hide() override;

    bool HasWindow() const { return m_nWindow != 0; }

  private:
    void OnMinipopLeftClick() override;
    void OnMinipopRightClick() override;
    void OnCloseTimer();
    void Create();
    // As a posted close: it reaches only the window it was posted for.
    void PostClose(std::uint64_t window);
    void Destroy();

    IMainLoop& m_loop;
    IMinipopView& m_view;
    IRemedyPop& m_remedyPop;
    const CLineState& m_line;
    // Posted closes that outlive this object do nothing.
    CLifetimeGuard m_alive;

    std::uint64_t m_nWindow = 0;  // the open window's number; 0 while none is open
    std::uint64_t m_nLastWindow = 0;
    bool m_bClosing = false;  // the open window was clicked or timed out: no further pop

    std::string m_strText;
    CPopCall m_call;  // m_nState is the minipop state; the DN is not used
};

}  // namespace kova
