// The minipop's lifecycle: open on Show, closed by a click, a right click or its timer, each
// close posted as the window would post it to itself; and the click's full pop.
#include "shell/pop_wnd.h"

namespace kova {

CPopWnd::CPopWnd(IMainLoop& loop, IMinipopView& view, IRemedyPop& remedyPop)
    : m_loop(loop), m_view(view), m_remedyPop(remedyPop) {}

CPopWnd::~CPopWnd() {
    if (HasWindow()) {
        Destroy();
    }
}

void CPopWnd::SetCallId(const std::string& text) {
    if (text != m_strCallId) {
        m_strText.clear();
        m_strCallerId.clear();
        m_strCalledId.clear();
        m_strTimeStamp.clear();
        m_strUserData.clear();
        m_strAgentId.clear();
        m_strDigits.clear();
        m_strNWCallId.clear();
    }
    m_strCallId = text;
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
    if (m_pLine != nullptr && m_pLine->IsExiting()) {
        PostClose(window);
        return;
    }
    // Copies: the pop may run other messages that set this window's values meanwhile. The
    // extension is the registered one, whatever Apply ticked since.
    const std::string dn = m_pLine != nullptr ? m_pLine->GetRequestDN() : std::string();
    const std::string callId = m_strCallId;
    const std::string callerId = m_strCallerId;
    const std::string calledId = m_strCalledId;
    const std::string timeStamp = m_strTimeStamp;
    const std::string userData = m_strUserData;
    const std::string agentId = m_strAgentId;
    const std::string digits = m_strDigits;
    const std::string nwCallId = m_strNWCallId;
    m_remedyPop.PostToRemedy(m_nState, dn, callId, callerId, calledId, timeStamp, userData, agentId,
                             m_nRole, digits, nwCallId);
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
