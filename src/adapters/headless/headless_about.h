// CHeadlessAbout: the About box as state, pressed by the console, with its text and link written
// a line each; and CHeadlessOpener, the desktop's opener that only says what it would open.
#pragma once

#include <ostream>
#include <string>

#include "ports/about_view.h"
#include "ports/opener.h"

namespace kova {

// Main thread only.
class CHeadlessAbout : public IAboutView {
  public:
    // With announce, opening and closing the box write it there, as a person sees it.
    explicit CHeadlessAbout(std::ostream* announce = nullptr) : m_pAnnounce(announce) {}

    void OpenWindow(IAboutButtons& buttons, const std::string& productText,
                    const std::string& linkAddress) override;
    void SetLinkVisited() override { m_bLinkVisited = true; }
    void CloseWindow() override;

    bool IsOpen() const { return m_pButtons != nullptr; }
    bool IsLinkVisited() const { return m_bLinkVisited; }
    // Presses a button or the link of the open box; false when it is closed.
    bool Press(int controlId);

    void WriteControls(std::ostream& out) const;

  private:
    std::ostream* m_pAnnounce;
    IAboutButtons* m_pButtons = nullptr;
    std::string m_strText;
    std::string m_strLink;
    bool m_bLinkVisited = false;
};

// Writes "[open] <target>" to out and opens nothing.
class CHeadlessOpener : public IOpener {
  public:
    explicit CHeadlessOpener(std::ostream& out) : m_out(out) {}
    void Open(const std::string& target) override;

  private:
    std::ostream& m_out;
};

}  // namespace kova
