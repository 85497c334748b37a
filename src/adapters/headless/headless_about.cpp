// The headless About box and opener.
#include "adapters/headless/headless_about.h"
#include "foundation/line_text.h"

#include <sstream>

namespace kova {

// Keeps the About box as plain state: a non-null buttons pointer means open. Opening stores it
// with the text and link, closing clears it, and a press is passed on only in between. The
// announcement is written after the fields change, so it shows the new state.
void CHeadlessAbout::OpenWindow(IAboutButtons& buttons, const std::string& productText,
                                const std::string& linkAddress) {
    m_pButtons = &buttons;
    m_strText = productText;
    m_strLink = linkAddress;
    m_bLinkVisited = false;
    if (m_pAnnounce != nullptr) {
        WriteControls(*m_pAnnounce);
    }
}

void CHeadlessAbout::CloseWindow() {
    // Read before the pointer is cleared, so that closing a closed box announces nothing.
    const bool wasOpen = IsOpen();
    m_pButtons = nullptr;
    if (wasOpen && m_pAnnounce != nullptr) {
        WriteControls(*m_pAnnounce);
    }
}

bool CHeadlessAbout::Press(int controlId) {
    // The handler may close the box and so null m_pButtons; the press still counts as done.
    IAboutButtons* buttons = m_pButtons;
    if (buttons == nullptr) {
        return false;
    }
    buttons->OnAboutButton(controlId);
    return true;
}

void CHeadlessAbout::WriteControls(std::ostream& out) const {
    out << "About: " << (IsOpen() ? "open" : "closed") << '\n';
    if (IsOpen()) {
        std::istringstream lines(m_strText);
        for (std::string line; std::getline(lines, line);) {
            out << "Text: " << line << '\n';
        }
        out << "Link: " << OneLineText(m_strLink) << (m_bLinkVisited ? " (visited)" : "") << '\n';
    }
    out << std::flush;
}

void CHeadlessOpener::Open(const std::string& target) {
    m_out << "[open] " << OneLineText(target) << '\n' << std::flush;
}

}  // namespace kova
