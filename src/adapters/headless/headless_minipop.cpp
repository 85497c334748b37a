// The headless minipop: open, visible and its text as plain state, and its written form.
#include "adapters/headless/headless_minipop.h"

namespace kova {
namespace {

// One line of output per label, whatever the text holds.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            line += "\\r";
        } else if (c == '\n') {
            line += "\\n";
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

void CHeadlessMinipop::OpenWindow(IMinipopClicks& clicks) {
    m_pClicks = &clicks;
    m_bVisible = false;
    m_strText.clear();
}

void CHeadlessMinipop::CloseWindow() {
    m_pClicks = nullptr;
    m_bVisible = false;
    m_strText.clear();
}

void CHeadlessMinipop::ShowWindow() {
    if (!IsOpen()) {
        return;
    }
    m_bVisible = true;
    if (m_pAnnounce != nullptr) {
        WriteControls(*m_pAnnounce);
    }
}

bool CHeadlessMinipop::LeftClick() {
    if (!IsVisible()) {
        return false;
    }
    m_pClicks->OnMinipopLeftClick();
    return true;
}

bool CHeadlessMinipop::RightClick() {
    if (!IsVisible()) {
        return false;
    }
    m_pClicks->OnMinipopRightClick();
    return true;
}

void CHeadlessMinipop::WriteControls(std::ostream& out) const {
    out << "Minipop: " << (!IsOpen() ? "closed" : m_bVisible ? "shown" : "hidden") << '\n';
    if (IsOpen()) {
        out << "Text: " << OneLine(m_strText) << '\n';
    }
    out << std::flush;
}

}  // namespace kova
