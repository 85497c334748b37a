// "Login - A R System User" and "Login by Agent ID" as modal Win32 dialogs
// (win32_login_dialogs.rc), each owned by the active window of ours, else by the main window.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ports/dialogs.h"

namespace kova {

// The templates' resource and control ids (win32_login_dialogs.rc).
enum Win32LoginDialogIds : int {
    UserLoginDialogId = 202,
    UserNameField = 1041,
    PasswordField = 1042,
    AgentLoginDialogId = 208,
    AgentIdField = 1032,
};

class CWin32LoginDialogs : public ILoginDialog, public IAgentLoginDialog {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CWin32LoginDialogs(HWND mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    void SetMainWindow(HWND mainWindow) { m_mainWindow = mainWindow; }

    std::optional<CUserLogin> RunUserLogin(const std::string& presetUser) override;
    std::optional<std::string> RunAgentLogin() override;

  private:
    HWND m_mainWindow;
};

}  // namespace kova
