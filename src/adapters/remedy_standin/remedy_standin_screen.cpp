// What the stand-in's windows show, for a screen that draws them: the frame, each form window's
// title, fields and entry id, and the active one; sent only when it changed.
#include "adapters/remedy_standin/remedy_standin.h"

#include <algorithm>

namespace kova {

namespace {

constexpr const char* kEntryIdField = "1";

bool IsNumber(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numeric ids by their value, as a form lays its fields out; names (such as "Status") after.
bool ShownBefore(const std::string& a, const std::string& b) {
    const bool aNumber = IsNumber(a);
    const bool bNumber = IsNumber(b);
    if (aNumber != bNumber) {
        return aNumber;
    }
    if (aNumber && a.size() != b.size()) {
        return a.size() < b.size();
    }
    return a < b;
}

}  // namespace

void CRemedyStandin::SetScreen(IRemedyUserScreen* screen) {
    std::lock_guard lock(m_mutex);
    m_pScreen = screen;
    if (m_pScreen != nullptr) {
        m_shownState = ScreenStateLocked();
        m_pScreen->ShowState(m_shownState);
    }
}

CRemedyUserScreenState CRemedyStandin::ScreenStateLocked() const {
    CRemedyUserScreenState state;
    if (!m_bRunning) {
        return state;
    }
    state.m_hFrame = m_hFrame;
    state.m_strFrameTitle = kFrameTitle;
    for (const CWindow& window : m_windows) {
        CRemedyFormWindowState shown;
        shown.m_hWindow = window.m_hWindow;
        shown.m_strTitle = window.Title();
        for (const auto& [id, value] : window.m_fields) {
            if (id == kEntryIdField) {
                shown.m_strEntryId = value;
            } else {
                shown.m_fields.emplace_back(id, value);
            }
        }
        std::sort(shown.m_fields.begin(), shown.m_fields.end(),
                  [](const auto& a, const auto& b) { return ShownBefore(a.first, b.first); });
        shown.m_strFocusField = window.m_strFocusField;
        state.m_windows.push_back(std::move(shown));
    }
    state.m_hActive = m_activation.empty() ? kNoRemedyWindow : m_activation.back();
    return state;
}

void CRemedyStandin::ScreenChangedLocked() {
    if (m_pScreen == nullptr) {
        return;
    }
    CRemedyUserScreenState state = ScreenStateLocked();
    if (state == m_shownState) {
        return;
    }
    m_shownState = std::move(state);
    m_pScreen->ShowState(m_shownState);
}

}  // namespace kova
