// The main window contract run against the Win32 dialog: ticks are Space on the list's current
// row, text is typed character by character into the edits, and what is shown is read back from
// the controls themselves.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "adapters/win32/win32_main_window.h"
#include "contract/main_window_view_contract.h"
#include "platform/win32/wide_text.h"
#include "ports/commands.h"

namespace kova::contract {
namespace {

constexpr int kDeviceList = 1002;
constexpr int kHostField = 1040;
constexpr int kPortField = 1003;

class Win32MainWindowHarness {
  public:
    IDeviceListView& Devices() { return m_window; }
    IServerFieldsView& Server() { return m_window; }
    IPreferencesView& Preferences() { return m_window; }
    IWindowView& Window() { return m_window; }

    std::string DeviceStatusShown(int row) {
        if (row < 0 || row >= ListView_GetItemCount(List())) {
            return std::string();
        }
        wchar_t text[64] = {};
        LVITEMW item = {};
        item.iSubItem = 1;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return Narrow(text);
    }
    bool IsClientTypeEnabledShown() {
        return IsWindowEnabled(GetDlgItem(m_window.Window(), CmdClientType)) != FALSE;
    }
    // Space on the current row toggles its check box, as it does for a keyboard user.
    void TickDevice(int row, bool ticked) {
        ASSERT_TRUE(row >= 0 && row < ListView_GetItemCount(List())) << row;
        ListView_SetItemState(List(), row, LVIS_FOCUSED | LVIS_SELECTED,
                              LVIS_FOCUSED | LVIS_SELECTED);
        if ((ListView_GetCheckState(List(), row) != FALSE) != ticked) {
            SendMessageW(List(), WM_KEYDOWN, VK_SPACE, 0);
            SendMessageW(List(), WM_KEYUP, VK_SPACE, 0);
        }
    }
    void TypeHost(const std::string& text) { TypeOver(kHostField, text); }
    void TypePort(const std::string& text) { TypeOver(kPortField, text); }

  private:
    HWND List() const { return GetDlgItem(m_window.Window(), kDeviceList); }

    // Selects all of the field's text and types over it, one character at a time.
    void TypeOver(int fieldId, const std::string& text) {
        HWND field = GetDlgItem(m_window.Window(), fieldId);
        ASSERT_NE(field, nullptr) << fieldId;
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, WM_KEYDOWN, VK_DELETE, 0);
        SendMessageW(field, WM_KEYUP, VK_DELETE, 0);
        for (wchar_t character : Widen(text)) {
            SendMessageW(field, WM_CHAR, character, 0);
        }
    }

    CWin32MainWindow m_window;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MainWindowViewContract, Win32MainWindowHarness);

}  // namespace
}  // namespace kova::contract
