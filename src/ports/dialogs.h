// The modal dialogs that collect text from the agent: server connection, extension selection,
// the A R System login and the agent-id login. Each returns its result, or nothing for Cancel
// (Esc and the close box count as Cancel). The rules around them are the callers'.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kova {

struct CServerAddress {
    std::string m_strHost;
    std::string m_strPort;
};

struct CUserLogin {
    std::string m_strUser;
    std::string m_strPassword;  // never logged, never stored
};

// What the extension dialog ended with: "&Select" with the selected row (-1 when no row was
// selected), or Cancel.
struct CExtensionChoice {
    bool m_bSelect = false;
    int m_nSelected = -1;
};

class IServerConnectionDialog {
  public:
    virtual ~IServerConnectionDialog() = default;
    // "Kova Server Connection": the host field has the focus, the port field holds portPreset.
    virtual std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) = 0;
};

class IExtensionDialog {
  public:
    virtual ~IExtensionDialog() = default;
    // "Kova - Extension Selection" over the devices, with the preselected row (-1: none).
    // "&Select" without a selection calls onSelectWithoutSelection while the dialog stays
    // open, then focuses the list. A dialog that cannot stay open returns "&Select" with -1
    // instead, and the caller asks again.
    virtual CExtensionChoice RunExtensionSelection(
        const std::vector<std::string>& devices, int preselected,
        const std::function<void()>& onSelectWithoutSelection) = 0;
};

class ILoginDialog {
  public:
    virtual ~ILoginDialog() = default;
    // "Login - A R System User", top-most, "&User Name:" holding presetUser (the login name of
    // the user logged on, at most 99 bytes), the focus in the password field.
    virtual std::optional<CUserLogin> RunUserLogin(const std::string& presetUser) = 0;
};

class IAgentLoginDialog {
  public:
    virtual ~IAgentLoginDialog() = default;
    // "Login by Agent ID": the entered id (at most 49 characters), or nothing for Cancel.
    virtual std::optional<std::string> RunAgentLogin() = 0;
};

}  // namespace kova
