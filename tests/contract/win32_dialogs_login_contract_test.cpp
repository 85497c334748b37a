// The contract of the dialogs that collect text, run against the Win32 dialogs: the agent
// answers each one from inside its loop, typing into the fields it finds by their labels,
// moving through the list with the keyboard and clicking the buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "adapters/win32/win32_connection_dialogs.h"
#include "adapters/win32/win32_login_dialogs.h"
#include "contract/dialogs_contract.h"
#include "support/win32_dialog_agent.h"
#include "support/win32_mouse.h"

namespace kova::contract {
namespace {

using test::CDialogAgent;

// The field that follows the label with that text, as a screen reader pairs them.
HWND FieldLabelled(HWND dialog, const std::string& label) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (test::ClassOf(child) == L"Static" && test::WindowTextOf(child) == label) {
            return GetWindow(child, GW_HWNDNEXT);
        }
    }
    ADD_FAILURE() << "no field labelled " << label;
    return nullptr;
}

class Win32DialogsHarness {
  public:
    IServerConnectionDialog& ServerConnection() { return m_connection; }
    IExtensionDialog& Extension() { return m_connection; }
    ILoginDialog& Login() { return m_login; }
    IAgentLoginDialog& AgentLogin() { return m_login; }

    void CancelNext() {
        m_agent.Start({[](HWND dialog) { test::ClickButton(dialog, IDCANCEL); }});
    }
    void SelectPreselectedNext() {
        m_agent.Start({[](HWND dialog) { test::ClickButton(dialog, IDOK); }});
    }
    bool SelectNext(int row) {
        m_agent.Start({[row](HWND dialog) {
            SetFocus(FieldLabelled(dialog, "&Tel Extension:"));
            test::PressKey(VK_HOME);
            for (int down = 0; down < row; ++down) {
                test::PressKey(VK_DOWN);
            }
            test::ClickButton(dialog, IDOK);
        }});
        return true;
    }
    bool EnterServerNext(const CServerAddress& typed) {
        m_agent.Start({[typed](HWND dialog) {
            test::TypeKeysOver(FieldLabelled(dialog, "Kova Server Hostname / IP address"),
                               typed.m_strHost);
            test::TypeKeysOver(FieldLabelled(dialog, "Port"), typed.m_strPort);
            test::ClickButton(dialog, IDOK);
        }});
        return true;
    }
    bool EnterLoginNext(const CUserLogin& typed) {
        m_agent.Start({[typed](HWND dialog) {
            test::TypeKeysOver(FieldLabelled(dialog, "&User Name:"), typed.m_strUser);
            test::TypeKeysOver(FieldLabelled(dialog, "&Password"), typed.m_strPassword);
            test::ClickButton(dialog, IDOK);
        }});
        return true;
    }
    bool EnterAgentIdNext(const std::string& typed) {
        m_agent.Start({[typed](HWND dialog) {
            test::TypeKeysOver(FieldLabelled(dialog, "&AgentID"), typed);
            test::ClickButton(dialog, IDOK);
        }});
        return true;
    }

  private:
    CDialogAgent m_agent;
    CWin32ConnectionDialogs m_connection;
    CWin32LoginDialogs m_login;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogsContract, Win32DialogsHarness);

}  // namespace
}  // namespace kova::contract
