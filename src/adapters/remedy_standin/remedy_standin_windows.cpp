// The stand-in's windows: the frame, its form area and the form windows in it, which window
// is active, closing, and the desktop's foreground.
#include "adapters/remedy_standin/remedy_standin.h"

#include <algorithm>

namespace kova {

// Keeps the simulated windows and answers questions about them. m_windows holds the form windows
// that exist, and m_activation their handles in order of activation, with the active one last.
// ActivateLocked erases a handle before appending it, so it appears once; RemoveWindowLocked takes
// it out of both lists, or neither. The helpers ending in Locked expect m_mutex to be held, and
// the public calls take it.
void CRemedyStandin::ActivateLocked(RemedyWindow window) {
    std::erase(m_activation, window);
    m_activation.push_back(window);
}

void CRemedyStandin::RemoveWindowLocked(RemedyWindow window, const char* what) {
    CWindow* found = FindWindowLocked(window);
    if (found == nullptr) {
        return;
    }
    if (found->m_bRefusesClose) {
        RecordLocked("close refused", found);
        return;
    }
    RecordLocked(what, found);
    std::erase_if(m_windows, [window](const CWindow& w) { return w.m_hWindow == window; });
    // As in a form area, the window active before it becomes active again.
    std::erase(m_activation, window);
    ScreenChangedLocked();
}

RemedyWindow CRemedyStandin::FindFrameWindow() {
    std::lock_guard lock(m_mutex);
    return m_bRunning ? m_hFrame : kNoRemedyWindow;
}

RemedyWindow CRemedyStandin::FindFormArea(RemedyWindow frame) {
    std::lock_guard lock(m_mutex);
    return m_bRunning && frame == m_hFrame ? m_hFormArea : kNoRemedyWindow;
}

bool CRemedyStandin::VisitChildWindows(RemedyWindow frame, const Visitor& visitor) {
    std::vector<RemedyWindow> children;
    {
        std::lock_guard lock(m_mutex);
        // Nothing was visited, so the answer is true: false is kept for a visitor that stopped the
        // walk.
        if (!m_bRunning || frame != m_hFrame) {
            return true;
        }
        if (m_hFormArea != kNoRemedyWindow) {
            children.push_back(m_hFormArea);
        }
        for (const CWindow& window : m_windows) {
            children.push_back(window.m_hWindow);
        }
    }
    // Unlocked, so that the visitor may ask for titles or close windows.
    for (const RemedyWindow child : children) {
        // The handles were copied earlier, so a child may have been closed by the time its turn
        // comes; asking for its title then gives an empty string.
        if (!visitor(child)) {
            return false;
        }
    }
    return true;
}

std::string CRemedyStandin::GetWindowTitle(RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    if (window != kNoRemedyWindow && window == m_hFrame && m_bRunning) {
        return kFrameTitle;
    }
    const CWindow* found = FindWindowLocked(window);
    return found == nullptr ? std::string() : found->Title();
}

void CRemedyStandin::ActivateFormWindow(RemedyWindow formArea, RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    const CWindow* found = FindWindowLocked(window);
    // kNoRemedyWindow is tested by itself because m_hFormArea can hold that value too, and the two
    // would then compare equal.
    if (formArea == kNoRemedyWindow || formArea != m_hFormArea || found == nullptr) {
        return;
    }
    ActivateLocked(window);
    RecordLocked("activate", found);
}

void CRemedyStandin::DestroyFormWindow(RemedyWindow formArea, RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    if (formArea != kNoRemedyWindow && formArea == m_hFormArea) {
        RemoveWindowLocked(window, "destroy");
    }
}

RemedyWindow CRemedyStandin::GetActiveFormWindow(RemedyWindow formArea) {
    std::lock_guard lock(m_mutex);
    // The empty list must be ruled out before back() below, which is undefined without elements.
    if (formArea == kNoRemedyWindow || formArea != m_hFormArea || m_activation.empty()) {
        return kNoRemedyWindow;
    }
    return m_activation.back();
}

// Takes the same path as DestroyFormWindow, refusal included, but needs no form area handle.
void CRemedyStandin::CloseWindow(RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    RemoveWindowLocked(window, "close");
}

RemedyWindow CRemedyStandin::GetForegroundWindow() {
    std::lock_guard lock(m_mutex);
    return m_hForeground;
}

void CRemedyStandin::SetForegroundWindow(RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    if (window == kNoRemedyWindow || (window != m_hFrame && FindWindowLocked(window) == nullptr)) {
        return;
    }
    m_hForeground = window;
    RecordLocked("foreground", FindWindowLocked(window), {}, window == m_hFrame ? "frame" : "");
    if (m_pScreen != nullptr) {
        m_pScreen->SetForegroundWindow(window);
    }
}

bool CRemedyStandin::IsMinimised(RemedyWindow window) {
    std::lock_guard lock(m_mutex);
    return window != kNoRemedyWindow && window == m_hFrame && m_bFrameMinimised;
}

void CRemedyStandin::ShowWindow(RemedyWindow window, int showCommand) {
    std::lock_guard lock(m_mutex);
    if (window == kNoRemedyWindow || (window != m_hFrame && FindWindowLocked(window) == nullptr)) {
        return;
    }
    if (window == m_hFrame && showCommand == ShowRestore) {
        m_bFrameMinimised = false;
    }
    RecordLocked("show", FindWindowLocked(window), {}, std::to_string(showCommand));
    if (m_pScreen != nullptr) {
        m_pScreen->ShowWindow(window, showCommand);
    }
}

}  // namespace kova
