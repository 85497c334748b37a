// The tray contract against what the adapter passes to the shell, taken by a stand-in that
// keeps the one icon as the shell does; the menu read from the menu itself; the agent's clicks
// sent as the shell sends them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/win32/win32_tray_icon.h"
#include "contract/tray_icon_contract.h"
#include "platform/win32/wide_text.h"

namespace kova::contract {
namespace {

// The shell's side: one icon per window and id, added once, changed or deleted only if there.
struct ShellTray {
    bool Notify(DWORD message, const NOTIFYICONDATAW& data) {
        switch (message) {
            case NIM_ADD:
                if (m_bHasIcon) {
                    return false;
                }
                m_bHasIcon = true;
                break;
            case NIM_MODIFY:
                if (!m_bHasIcon) {
                    return false;
                }
                break;
            case NIM_DELETE:
                if (!m_bHasIcon) {
                    return false;
                }
                m_bHasIcon = false;
                return true;
            default:
                return false;
        }
        EXPECT_NE(data.uFlags & NIF_MESSAGE, 0u) << "the icon's clicks would reach no one";
        EXPECT_EQ(data.uCallbackMessage, CWin32TrayIcon::kIconMessage);
        m_icon = (data.uFlags & NIF_ICON) != 0 ? data.hIcon : m_icon;
        m_tip = (data.uFlags & NIF_TIP) != 0 ? std::wstring(data.szTip) : m_tip;
        m_window = data.hWnd;
        return true;
    }
    bool m_bHasIcon = false;
    HICON m_icon = nullptr;
    std::wstring m_tip;
    HWND m_window = nullptr;
};

std::wstring MenuText(HMENU menu, int index) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(index), text, 128, MF_BYPOSITION);
    return text;
}

class Win32TrayHarness {
  public:
    ITrayIcon& Tray() { return m_tray; }
    bool DesktopHasTray() const { return true; }
    bool IsIconShown() const { return m_shell.m_bHasIcon; }
    int IconShown() const {
        for (int look : {int{IconUnregistered}, int{IconRegistered}}) {
            if (m_shell.m_icon != nullptr && m_tray.Looks().Look(look) == m_shell.m_icon) {
                return look;
            }
        }
        return 0;
    }
    std::string TipShown() const { return Narrow(m_shell.m_tip); }
    std::vector<std::string> MenuTextsShown() const {
        std::vector<std::string> texts;
        for (int index = 0; index < GetMenuItemCount(m_tray.Menu()); ++index) {
            texts.push_back(Narrow(MenuText(m_tray.Menu(), index)));
        }
        return texts;
    }
    // The default item is the one the menu draws in bold.
    std::string DefaultItemShown() const {
        const UINT index = GetMenuDefaultItem(m_tray.Menu(), TRUE, 0);
        return index == static_cast<UINT>(-1) ? std::string()
                                              : Narrow(MenuText(m_tray.Menu(), int(index)));
    }

  private:
    ShellTray m_shell;
    CWin32TrayIcon m_tray{
        [this](DWORD message, NOTIFYICONDATAW& data) { return m_shell.Notify(message, data); }};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TrayIconContract, Win32TrayHarness);

class CommandRecorder : public ICommandTarget {
  public:
    void OnCommand(int commandId, int notification) override {
        m_events.push_back(commandId);
        EXPECT_EQ(notification, NotifyNone);
    }
    void OnTrayDoubleClick() override { m_events.push_back(kDoubleClick); }
    void OnSessionEnd() override {}
    static constexpr int kDoubleClick = -1;
    std::vector<int> m_events;
};

// While armed, a thread timer (run by the menu's own loop) types a mnemonic into the open menu.
class MenuTyper {
  public:
    explicit MenuTyper(wchar_t key) {
        s_key = key;
        m_timer = SetTimer(nullptr, 0, 20, &MenuTyper::Type);
    }
    ~MenuTyper() { KillTimer(nullptr, m_timer); }
    MenuTyper(const MenuTyper&) = delete;
    MenuTyper& operator=(const MenuTyper&) = delete;

  private:
    static void CALLBACK Type(HWND, UINT, UINT_PTR, DWORD) {
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu)) {
            PostMessageW(menu, WM_CHAR, s_key, 0);
        }
    }
    static wchar_t s_key;
    UINT_PTR m_timer;
};
wchar_t MenuTyper::s_key = 0;

TEST(Win32TrayIcon, ADoubleClickAndAChosenItemReachTheCommandTarget) {
    ShellTray shell;
    CWin32TrayIcon tray(
        [&shell](DWORD message, NOTIFYICONDATAW& data) { return shell.Notify(message, data); });
    CommandRecorder target;
    tray.SetCommandTarget(&target);
    tray.SetMenu({{CmdSelectExtension, "Select &Extension"},
                  {CmdSoftphone, "&Softphone..."},
                  {CmdExit, "E&xit"}},
                 1);
    ASSERT_TRUE(tray.AddIcon(IconUnregistered, "Register Extension"));
    ASSERT_EQ(shell.m_window, tray.Window());

    SendMessageW(shell.m_window, CWin32TrayIcon::kIconMessage, 0, WM_MOUSEMOVE);
    SendMessageW(shell.m_window, CWin32TrayIcon::kIconMessage, 0, WM_LBUTTONDBLCLK);
    {
        // The right click opens the menu; "x" chooses "E&xit" by its mnemonic.
        const MenuTyper typer(L'x');
        SendMessageW(shell.m_window, CWin32TrayIcon::kIconMessage, 0, WM_RBUTTONUP);
    }
    EXPECT_EQ(target.m_events, (std::vector<int>{CommandRecorder::kDoubleClick, CmdExit}));
}

TEST(Win32TrayIcon, ALongTipIsCutToWhatTheShellHolds) {
    ShellTray shell;
    CWin32TrayIcon tray(
        [&shell](DWORD message, NOTIFYICONDATAW& data) { return shell.Notify(message, data); });
    ASSERT_TRUE(tray.AddIcon(IconRegistered, std::string(300, 'x')));
    EXPECT_EQ(shell.m_tip, std::wstring(127, L'x'));
}

}  // namespace
}  // namespace kova::contract
