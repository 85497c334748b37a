// The About box on Qt: the icon, the product text, the link (underlined, blue, purple once
// visited, a hand cursor, its address as tool tip; a local help page shown by name), "&View Log"
// and "&Close".
#pragma once

#include <memory>
#include <string>

#include "ports/about_view.h"

class QDialog;
class QLabel;

namespace kova {

class CLinkLabel;
class CToolWindow;

class CQtAbout : public IAboutView {
  public:
    CQtAbout();
    ~CQtAbout() override;
    CQtAbout(const CQtAbout&) = delete;
    CQtAbout& operator=(const CQtAbout&) = delete;

    QDialog* Widget() const;

    void OpenWindow(IAboutButtons& buttons, const std::string& productText,
                    const std::string& linkAddress) override;
    void SetLinkVisited() override;
    void CloseWindow() override;

  private:
    std::unique_ptr<CToolWindow> m_window;
    CLinkLabel* m_link = nullptr;
};

}  // namespace kova
