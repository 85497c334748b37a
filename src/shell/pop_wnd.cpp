// The minipop's lifecycle: open on Show, closed by a click, a right click or its timer, each
// close posted as the window would post it to itself; and the click's full pop.
#include "shell/pop_wnd.h"

namespace kova {

CPopWnd::CPopWnd(IMainLoop& loop, IMinipopView& view, IRemedyPop& remedyPop, const CLineState& line)
    : m_loop(loop), m_view(view), m_remedyPop(remedyPop), m_line(line) {}

CPopWnd::~CPopWnd() {
    if (HasWindow()) {
        Destroy();
    }
}

void CPopWnd::SetCall(const CPopCall& call) {
    if (call.m_strCallId != m_call.m_strCallId) {
        m_strText.clear();
        m_call = CPopCall{};
    }
    m_call = WrittenOver(m_call, call);
}

void CPopWnd::Show() {
    if (!HasWindow()) {
        Create();
    }
    m_view.SetText(m_strText);
    m_view.ShowWindow();
}

void CPopWnd::Hide() {
    if (HasWindow()) {
        m_view.HideWindow();
    }
}

void CPopWnd::Create() {
    m_nWindow = ++m_nLastWindow;
    m_bClosing = false;
    m_view.OpenWindow(*this);
    // Only here: showing an open window again does not give it another ten seconds.
    m_loop.StartTimer(this, kCloseTimerId, kCloseTimerMs, [this] { OnCloseTimer(); });
}

void CPopWnd::OnMinipopLeftClick() {
    if (!HasWindow() || m_bClosing) {
        return;
    }
    m_bClosing = true;
    const std::uint64_t window = m_nWindow;
    // Once the client is leaving the server nothing is popped; the click only closes.
    if (m_line.IsExiting()) {
        PostClose(window);
        return;
    }
    // A copy: the pop may run other messages that set this window's values meanwhile. The
    // extension is the registered one, whatever Apply ticked since.
    CPopCall call = m_call;
    call.m_strDN = m_line.GetRequestDN();
    m_remedyPop.PostToRemedy(call);
    PostClose(window);
}

void CPopWnd::OnMinipopRightClick() {
    if (HasWindow()) {
        m_bClosing = true;
        PostClose(m_nWindow);
    }
}

void CPopWnd::OnCloseTimer() {
    m_loop.KillTimer(this, kCloseTimerId);
    if (HasWindow()) {
        m_bClosing = true;
        PostClose(m_nWindow);
    }
}

void CPopWnd::PostClose(std::uint64_t window) {
    m_loop.Post([this, alive = m_alive.Watch(), window] {
        if (alive.IsAlive() && m_nWindow == window) {
            Destroy();
        }
    });
}

void CPopWnd::Destroy() {
    m_loop.KillTimer(this, kCloseTimerId);
    m_nWindow = 0;
    m_view.CloseWindow();
}

}  // namespace kova
