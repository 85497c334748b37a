// The main window's controls, read and written through the ports, and the commands it reports.
#include "adapters/win32/win32_main_window.h"

#include <commctrl.h>

#include <stdexcept>

#include "adapters/win32/win32_main_loop.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

constexpr int kDialogTemplate = 129;
constexpr int kIconResource = 128;
constexpr int kDeviceList = 1002;
constexpr int kHostField = 1040;
constexpr int kPortField = 1003;
constexpr int kFirstPlacement = 1009;
constexpr int kPlacementCount = 5;
constexpr int kTwoChoices = 2;
constexpr int kDeviceColumnWidth = 300;
constexpr int kStatusColumnPadding = 15;
constexpr int kDeviceTextLimit = 256;

// Posted to itself for each command, then sent to itself outside any responsive wait: wParam
// the id, lParam the notification.
constexpr UINT kQueuedCommand = WM_APP + 1;
constexpr UINT kDeliverCommand = WM_APP + 2;

void SetIcon(HWND window, WPARAM size, int widthMetric, int heightMetric) {
    // Shared: the system keeps the icon for the program's lifetime.
    auto* icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                   GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
    if (icon != nullptr) {
        SendMessageW(window, WM_SETICON, size, reinterpret_cast<LPARAM>(icon));
    }
}

void AddColumn(HWND list, int index, const wchar_t* title, int width) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<wchar_t*>(title);
    column.cx = width;
    column.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&column));
}

bool IsButtonCommand(int controlId) {
    switch (controlId) {
        case CmdClose:
        case CmdCancel:
        case CmdApply:
        case CmdSettings:
        case CmdConnect:
        case CmdDeleteLog:
            return true;
        default:
            return false;
    }
}

}  // namespace

CWin32MainWindow::CWin32MainWindow() {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (!CreateModeless(kDialogTemplate, nullptr)) {
        throw std::runtime_error("the main window cannot be made");
    }
}

CWin32MainWindow::~CWin32MainWindow() {
    // While this object's handlers still stand.
    DestroyDialog();
}

INT_PTR CWin32MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            SetUpControls();
            return TRUE;
        case WM_COMMAND:
            QueueCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case kQueuedCommand:
            // By the window's handle: it may be gone when a wait ends.
            CWin32MainLoop::RunOutsideWaitOfMainLoop([window = Window(), wParam, lParam] {
                SendMessageW(window, kDeliverCommand, wParam, lParam);
            });
            return TRUE;
        case kDeliverCommand:
            DeliverCommand(static_cast<int>(wParam), static_cast<int>(lParam));
            return TRUE;
        case WM_QUERYENDSESSION:
            if (m_onSessionEnd) {
                CWin32MainLoop::RunOutsideWaitOfMainLoop(m_onSessionEnd);
            }
            // A dialog's answer to a sent message goes through its result slot.
            SetWindowLongPtrW(Window(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        default:
            return FALSE;
    }
}

void CWin32MainWindow::SetUpControls() {
    HWND window = Window();
    SetIcon(window, ICON_BIG, SM_CXICON, SM_CYICON);
    SetIcon(window, ICON_SMALL, SM_CXSMICON, SM_CYSMICON);

    HWND list = Control(kDeviceList);
    const DWORD extended = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    AddColumn(list, 0, L"Telephony Device", kDeviceColumnWidth);
    const int statusWidth = static_cast<int>(
        SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"Status")));
    AddColumn(list, 1, L"Status", statusWidth + kStatusColumnPadding);

    for (const wchar_t* level : {L"Minimal", L"Full"}) {
        SendDlgItemMessageW(window, CmdOutputLogLevel, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(level));
    }
    for (const wchar_t* clientType : {L"Thick", L"Thin"}) {
        SendDlgItemMessageW(window, CmdClientType, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(clientType));
    }
}

void CWin32MainWindow::QueueCommand(int controlId, int notification) {
    // Only the agent's choices are commands: the core's own selections send no notification.
    const bool command = (IsButtonCommand(controlId) && notification == BN_CLICKED) ||
                         (controlId == CmdOutputLogLevel && notification == CBN_SELCHANGE) ||
                         (controlId == CmdClientType &&
                          (notification == CBN_SELCHANGE || notification == CBN_CLOSEUP));
    if (command) {
        PostMessageW(Window(), kQueuedCommand, static_cast<WPARAM>(controlId), notification);
    }
}

void CWin32MainWindow::DeliverCommand(int commandId, int notification) {
    if (m_pTarget != nullptr) {
        m_pTarget->OnCommand(commandId, notification);  // may hide or destroy the window
    } else if (commandId == CmdCancel) {
        HideWindow();
    }
}

bool CWin32MainWindow::IsRow(int row) const {
    return row >= 0 && row < DeviceCount();
}

void CWin32MainWindow::ClearDevices() {
    SendMessageW(Control(kDeviceList), LVM_DELETEALLITEMS, 0, 0);
}

void CWin32MainWindow::AddDevice(const std::string& text) {
    std::wstring wide = Widen(text);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;  // the list ticks no new row
    item.iItem = DeviceCount();
    item.pszText = wide.data();
    SendMessageW(Control(kDeviceList), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int CWin32MainWindow::DeviceCount() const {
    return static_cast<int>(SendMessageW(Control(kDeviceList), LVM_GETITEMCOUNT, 0, 0));
}

std::string CWin32MainWindow::DeviceText(int row) const {
    if (!IsRow(row)) {
        return std::string();
    }
    wchar_t text[kDeviceTextLimit] = {};
    LVITEMW item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = kDeviceTextLimit;
    SendMessageW(Control(kDeviceList), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
}

bool CWin32MainWindow::IsDeviceChecked(int row) const {
    if (!IsRow(row)) {
        return false;
    }
    const auto state = static_cast<UINT>(SendMessageW(
        Control(kDeviceList), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void CWin32MainWindow::SetDeviceChecked(int row, bool checked) {
    if (!IsRow(row)) {
        return;
    }
    LVITEMW item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(Control(kDeviceList), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
}

void CWin32MainWindow::SetDeviceStatus(int row, const std::string& status) {
    if (!IsRow(row)) {
        return;
    }
    std::wstring wide = Widen(status);
    LVITEMW item = {};
    item.iSubItem = 1;
    item.pszText = wide.data();
    SendMessageW(Control(kDeviceList), LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
}

void CWin32MainWindow::SetHostText(const std::string& text) {
    SetControlText(kHostField, text);
}
std::string CWin32MainWindow::HostText() const {
    return ControlText(kHostField);
}
void CWin32MainWindow::SetPortText(const std::string& text) {
    SetControlText(kPortField, text);
}
std::string CWin32MainWindow::PortText() const {
    return ControlText(kPortField);
}
void CWin32MainWindow::SetConnectText(const std::string& text) {
    SetControlText(CmdConnect, text);
}
std::string CWin32MainWindow::ConnectText() const {
    return ControlText(CmdConnect);
}

void CWin32MainWindow::SelectPlacement(int placement) {
    for (int index = 0; index < kPlacementCount; ++index) {
        SendMessageW(Control(kFirstPlacement + index), BM_SETCHECK,
                     index == placement ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

int CWin32MainWindow::SelectedPlacement() const {
    for (int index = 0; index < kPlacementCount; ++index) {
        if (SendMessageW(Control(kFirstPlacement + index), BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return index;
        }
    }
    return -1;
}

void CWin32MainWindow::SelectInCombo(int comboId, int index) {
    // Anything but one of the two items selects none.
    const int chosen = index >= 0 && index < kTwoChoices ? index : -1;
    SendMessageW(Control(comboId), CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

int CWin32MainWindow::SelectedInCombo(int comboId) const {
    const auto selected = SendMessageW(Control(comboId), CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? -1 : static_cast<int>(selected);
}

void CWin32MainWindow::SelectLoggingLevel(int level) {
    SelectInCombo(CmdOutputLogLevel, level);
}
int CWin32MainWindow::SelectedLoggingLevel() const {
    return SelectedInCombo(CmdOutputLogLevel);
}
void CWin32MainWindow::SelectClientType(int clientType) {
    SelectInCombo(CmdClientType, clientType);
}
int CWin32MainWindow::SelectedClientType() const {
    return SelectedInCombo(CmdClientType);
}
void CWin32MainWindow::EnableClientType(bool enabled) {
    EnableWindow(Control(CmdClientType), enabled ? TRUE : FALSE);
}

void CWin32MainWindow::CentreOnWorkArea() {
    HWND window = Window();
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    RECT frame;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
        !GetWindowRect(window, &frame)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWin32MainWindow::ShowWindow() {
    HWND window = Window();
    if (!m_bPlaced) {
        CentreOnWorkArea();
        m_bPlaced = true;
    }
    if (IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
    } else if (!::IsWindowVisible(window)) {
        ::ShowWindow(window, SW_SHOW);
    }
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

void CWin32MainWindow::HideWindow() {
    ::ShowWindow(Window(), SW_HIDE);
}

bool CWin32MainWindow::IsWindowVisible() const {
    return ::IsWindowVisible(Window()) != FALSE;
}

}  // namespace kova
