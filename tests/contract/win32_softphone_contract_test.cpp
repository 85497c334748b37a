// The softphone contract run against the Win32 dialog: buttons are clicked with BM_CLICK, the
// close box is the system menu's Close, text is typed into the fields a character at a time,
// a call row is picked with the mouse; then the thread's messages run dry, so that the presses
// the dialog posts to itself have arrived.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "adapters/win32/win32_softphone.h"
#include "contract/softphone_view_contract.h"
#include "platform/win32/wide_text.h"
#include "support/wait_for.h"
#include "support/win32_mouse.h"

namespace kova::contract {
namespace {

constexpr int kDestinationField = 1004;
constexpr int kStatusLine = 1007;
constexpr int kUserDataField = 1023;
constexpr int kCallsList = 1029;
constexpr int kUserDataLine = 1031;

void DispatchAll() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class Win32SoftphoneHarness {
  public:
    ISoftphoneView& View() { return m_view; }
    void Press(int buttonId) {
        HWND window = m_view.Window();
        if (window == nullptr) {
            return;
        }
        if (buttonId == SoftphoneClose) {
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            HWND button = GetDlgItem(window, buttonId);
            ASSERT_NE(button, nullptr) << buttonId;
            SendMessageW(button, BM_CLICK, 0, 0);
        }
        DispatchAll();
    }
    void TypeDestination(const std::string& text) { TypeOver(kDestinationField, text); }
    void TypeUserData(const std::string& text) { TypeOver(kUserDataField, text); }
    void SelectCallRow(int row) {
        HWND calls = GetDlgItem(m_view.Window(), kCallsList);
        ASSERT_NE(calls, nullptr);
        RECT item;
        ASSERT_NE(SendMessageW(calls, LB_GETITEMRECT, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(&item)),
                  LB_ERR)
            << row;
        POINT centre = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(calls, &centre);
        ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
        INPUT inputs[2] = {};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
        EXPECT_TRUE(test::WaitFor([&] {
            DispatchAll();
            return SendMessageW(calls, LB_GETCURSEL, 0, 0) == row;
        })) << "the click on row "
            << row << " did not select it";
    }
    std::string StatusShown() { return ControlShown(kStatusLine); }
    std::string UserDataLineShown() { return ControlShown(kUserDataLine); }

  private:
    // Replaces the field's text by typing, as the agent would over a selection.
    void TypeOver(int fieldId, const std::string& text) {
        HWND field = GetDlgItem(m_view.Window(), fieldId);
        ASSERT_NE(field, nullptr) << fieldId;
        SetFocus(field);
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, WM_CHAR, VK_BACK, 0);
        for (wchar_t unit : Widen(text)) {
            SendMessageW(field, WM_CHAR, unit, 0);
        }
        DispatchAll();
    }
    std::string ControlShown(int controlId) const {
        return test::WindowTextOf(GetDlgItem(m_view.Window(), controlId));
    }

    CWin32Softphone m_view;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, SoftphoneViewContract, Win32SoftphoneHarness);

}  // namespace
}  // namespace kova::contract
