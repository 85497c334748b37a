// CAboutDlg: the presenter of the About box: the product text from the version table, the
// link, "&View Log" and "&Close".
#pragma once

#include <string>

#include "ports/about_view.h"
#include "ports/opener.h"
#include "shell/version_table.h"

namespace kova {

// The product name, "\nversion ", the file version, two line breaks and the rights notice.
std::string AboutProductText(const CVersionTable& table);

// Main thread only.
class CAboutDlg : private IAboutButtons {
  public:
    // linkAddress is what the link shows and opens; logFile is what "&View Log" opens.
    CAboutDlg(IAboutView& view, IOpener& opener, std::string linkAddress, std::string logFile);
    // Closes a box still open, so that the view keeps no reference to a dead presenter.
    ~CAboutDlg() override;
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    // Opens the box; an open box stays as it is.
    void Open();
    bool IsOpen() const { return m_bOpen; }
    // The link was clicked at least once while this program ran.
    bool IsLinkVisited() const { return m_bLinkVisited; }

  private:
    void OnAboutButton(int controlId) override;

    IAboutView& m_view;
    IOpener& m_opener;
    const std::string m_strLinkAddress;
    const std::string m_strLogFile;
    bool m_bOpen = false;
    bool m_bLinkVisited = false;
};

}  // namespace kova
