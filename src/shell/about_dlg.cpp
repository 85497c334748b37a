// The About box: its text, the link that stays visited once clicked, and its two buttons.
#include "shell/about_dlg.h"

#include <utility>

namespace kova {

// Builds the About box's text and runs the box through a view, with one open flag deciding whether
// a press counts and whether the destructor still has a window to close.
std::string AboutProductText(const CVersionTable& table) {
    return GetVersionString(table, "ProductName") + "\nversion " +
           GetVersionString(table, "FileVersion") +
           "\n\nCopyright (C) 2026 the Kova for Remedy developers. All rights reserved.";
}

CAboutDlg::CAboutDlg(IAboutView& view, IOpener& opener, std::string linkAddress,
                     std::string logFile)
    : m_view(view),
      m_opener(opener),
      m_strLinkAddress(std::move(linkAddress)),
      m_strLogFile(std::move(logFile)) {}

CAboutDlg::~CAboutDlg() {
    if (m_bOpen) {
        m_view.CloseWindow();
    }
}

void CAboutDlg::Open() {
    if (m_bOpen) {
        return;
    }
    // Set before OpenWindow, so a press delivered during that call already passes the check in
    // OnAboutButton.
    m_bOpen = true;
    m_view.OpenWindow(*this, AboutProductText(ProgramVersionTable()), m_strLinkAddress);
    // The visited flag outlives the box, so a link clicked in an earlier opening is marked again
    // here.
    if (m_bLinkVisited) {
        m_view.SetLinkVisited();
    }
}

void CAboutDlg::OnAboutButton(int controlId) {
    if (!m_bOpen) {
        return;
    }
    switch (controlId) {
        case AboutLink:
            m_opener.Open(m_strLinkAddress);
            m_bLinkVisited = true;
            m_view.SetLinkVisited();
            break;
        case AboutViewLog:
            m_opener.Open(m_strLogFile);
            break;
        case AboutClose:
            // Cleared before CloseWindow, so a press arriving while the window closes is ignored
            // and cannot close it twice.
            m_bOpen = false;
            m_view.CloseWindow();
            break;
        default:
            break;
    }
}

}  // namespace kova
