// "Login - A R System User" and "Login by Agent ID" as modal Qt dialogs.
#pragma once

#include <optional>
#include <string>

#include "ports/dialogs.h"

class QWidget;

namespace kova {

class CQtLoginDialogs : public ILoginDialog, public IAgentLoginDialog {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CQtLoginDialogs(QWidget* mainWindow = nullptr) : m_pMainWindow(mainWindow) {}

    std::optional<CUserLogin> RunUserLogin(const std::string& presetUser) override;
    std::optional<std::string> RunAgentLogin() override;

  private:
    QWidget* m_pMainWindow;
};

}  // namespace kova
