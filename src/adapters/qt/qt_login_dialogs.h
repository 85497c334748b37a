// "Login - A R System User" and "Login by Agent ID" as modal Qt dialogs.
#pragma once

#include <optional>
#include <string>

#include "ports/dialogs.h"

namespace kova {

class CQtLoginDialogs : public ILoginDialog, public IAgentLoginDialog {
  public:
    std::optional<CUserLogin> RunUserLogin(const std::string& presetUser) override;
    std::optional<std::string> RunAgentLogin() override;
};

}  // namespace kova
