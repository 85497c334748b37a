// The simulator, settings and About contracts run against the Win32 dialogs: buttons and the
// link take real mouse clicks, Enter and Esc go through the dialog manager as the main loop
// hands them on, and what is shown is read from the controls.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/win32/win32_about.h"
#include "adapters/win32/win32_settings.h"
#include "adapters/win32/win32_simulator.h"
#include "contract/about_view_contract.h"
#include "contract/settings_view_contract.h"
#include "contract/simulator_view_contract.h"
#include "platform/win32/wide_text.h"
#include "support/win32_dialog_input.h"
#include "support/win32_mouse.h"

namespace kova::contract {
namespace {

HWND ControlOf(HWND dialog, int controlId) {
    return dialog != nullptr ? GetDlgItem(dialog, controlId) : nullptr;
}

// A click on a control of an open dialog; closeBoxId names its close box.
void Press(HWND dialog, int controlId, int closeBoxId) {
    if (dialog == nullptr) {
        return;
    }
    if (controlId == closeBoxId) {
        test::CloseByItsBox(dialog);
    } else {
        EXPECT_TRUE(test::ClickControl(ControlOf(dialog, controlId))) << controlId;
    }
}

class Win32SimulatorHarness {
  public:
    ISimulatorView& View() { return m_view; }
    void Type(int fieldId, const std::string& text) {
        test::TypeOver(ControlOf(m_view.Window(), fieldId), text);
    }
    void Press(int buttonId) { contract::Press(m_view.Window(), buttonId, SimulatorClose); }

  private:
    CWin32Simulator m_view;
};

// "&Save" and "Cancel" are not shown: Enter saves, Esc cancels.
class Win32SettingsHarness {
  public:
    ISettingsView& View() { return m_view; }
    void Press(int buttonId) {
        HWND dialog = m_view.Window();
        if (dialog != nullptr && (buttonId == SettingsSave || buttonId == SettingsCancel)) {
            test::KeyToDialog(dialog, buttonId == SettingsSave ? VK_RETURN : VK_ESCAPE);
        } else {
            contract::Press(dialog, buttonId, -1);
        }
    }
    void ChoosePopType(const std::string& text) {
        HWND popType = ControlOf(m_view.Window(), SettingsPopType);
        ASSERT_NE(popType, nullptr);
        const int wanted =
            static_cast<int>(SendMessageW(popType, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(Widen(text).c_str())));
        ASSERT_GE(wanted, 0) << text;
        SendMessageW(m_view.Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(popType), TRUE);
        while (Selected(popType) != wanted) {
            const int before = Selected(popType);
            test::KeyToDialog(m_view.Window(), wanted > before ? VK_DOWN : VK_UP);
            ASSERT_NE(Selected(popType), before) << text;
        }
    }
    std::string FieldShown(int fieldId) {
        return test::WindowTextOf(ControlOf(m_view.Window(), fieldId));
    }
    bool IsSimulatorEnabledShown() {
        HWND simulator = ControlOf(m_view.Window(), SettingsSimulator);
        return simulator != nullptr && IsWindowEnabled(simulator) != FALSE;
    }

  private:
    static int Selected(HWND list) {
        return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
    }

    CWin32Settings m_view;
};

class Win32AboutHarness {
  public:
    IAboutView& View() { return m_view; }
    std::string TextShown() {
        return test::WindowTextOf(ControlOf(m_view.Window(), AboutProductStatic));
    }
    // The link's address, which its tool tip shows (its caption may name it instead).
    std::string LinkShown() {
        HWND link = ControlOf(m_view.Window(), AboutLink);
        HWND tip = TipOf(m_view.Window());
        if (link == nullptr || tip == nullptr) {
            return std::string();
        }
        std::vector<wchar_t> text(1024, L'\0');
        TOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        tool.hwnd = m_view.Window();
        tool.uId = reinterpret_cast<UINT_PTR>(link);
        tool.lpszText = text.data();
        SendMessageW(tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        return Narrow(text.data());
    }
    // The colour the link asks its dialog for when it paints its text: purple once visited.
    bool IsLinkVisitedShown() {
        HWND link = ControlOf(m_view.Window(), AboutLink);
        if (link == nullptr) {
            return false;
        }
        HDC dc = GetDC(link);
        SendMessageW(m_view.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(link));
        const COLORREF colour = GetTextColor(dc);
        ReleaseDC(link, dc);
        return colour == RGB(128, 0, 128);
    }
    void Press(int controlId) { contract::Press(m_view.Window(), controlId, -1); }

  private:
    static HWND TipOf(HWND dialog) {
        struct Search {
            HWND dialog;
            HWND tip;
        } search{dialog, nullptr};
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
                auto* wanted = reinterpret_cast<Search*>(found);
                wchar_t className[32] = {};
                GetClassNameW(window, className, 32);
                if (GetWindow(window, GW_OWNER) == wanted->dialog &&
                    lstrcmpiW(className, TOOLTIPS_CLASSW) == 0) {
                    wanted->tip = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.tip;
    }

    CWin32About m_view;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, SimulatorViewContract, Win32SimulatorHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, SettingsViewContract, Win32SettingsHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, AboutViewContract, Win32AboutHarness);

}  // namespace
}  // namespace kova::contract
