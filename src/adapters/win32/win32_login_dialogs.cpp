// The two login dialogs: the user login with the password hidden, focused and wiped from the
// control when the dialog goes; the agent-id login empty, its id cut at 49 characters.
#include "adapters/win32/win32_login_dialogs.h"

#include <utility>

#include "adapters/win32/win32_message_boxes.h"
#include "adapters/win32/win32_text_dialog.h"
#include "adapters/win32/win32_text_fields.h"

namespace kova {
namespace {

constexpr int kUserTextLimit = 99;
constexpr int kAgentIdLimit = 49;

class CUserLoginDialog final : public CWin32TextDialog {
  public:
    explicit CUserLoginDialog(const std::string& presetUser) : m_strPresetUser(presetUser) {}

    std::optional<CUserLogin> Run(HWND owner) {
        if (!RunAccepted(UserLoginDialogId, owner)) {
            return std::nullopt;
        }
        return std::move(m_login);
    }

  private:
    bool OnOpen() override {
        LimitTyping(Control(UserNameField), kUserTextLimit);
        LimitTyping(Control(PasswordField), kUserTextLimit);
        SetControlText(UserNameField, m_strPresetUser);
        SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(PasswordField)),
                     TRUE);
        return false;
    }
    bool OnAccept() override {
        m_login.m_strUser = FieldTextUpTo(Control(UserNameField), kUserTextLimit);
        m_login.m_strPassword = SecretFieldTextUpTo(Control(PasswordField), kUserTextLimit);
        return true;
    }
    void OnClosing() override { EmptySecretField(Control(PasswordField)); }

    const std::string& m_strPresetUser;
    CUserLogin m_login;
};

class CAgentLoginDialog final : public CWin32TextDialog {
  public:
    std::optional<std::string> Run(HWND owner) {
        if (!RunAccepted(AgentLoginDialogId, owner)) {
            return std::nullopt;
        }
        return std::move(m_strAgentId);
    }

  private:
    bool OnOpen() override {
        LimitTyping(Control(AgentIdField), kAgentIdLimit);
        return true;  // the first field, empty, takes the focus
    }
    bool OnAccept() override {
        m_strAgentId = FieldTextUpTo(Control(AgentIdField), kAgentIdLimit);
        return true;
    }

    std::string m_strAgentId;
};

}  // namespace

std::optional<CUserLogin> CWin32LoginDialogs::RunUserLogin(const std::string& presetUser) {
    return CUserLoginDialog(presetUser).Run(BoxOwner(m_mainWindow));
}

std::optional<std::string> CWin32LoginDialogs::RunAgentLogin() {
    return CAgentLoginDialog().Run(BoxOwner(m_mainWindow));
}

}  // namespace kova
