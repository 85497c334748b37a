// The softphone's dialog: made on each opening, placed, its presses posted to itself and
// reported from there.
#include "adapters/win32/win32_softphone.h"

#include <algorithm>
#include <utility>

#include "adapters/win32/win32_main_loop.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

constexpr int kDestinationField = 1004;
constexpr int kStatusLine = 1007;
constexpr int kUserDataField = 1023;
constexpr int kCallsList = 1029;
constexpr int kUserDataLine = 1031;

// A press on its way to the buttons: the button id in wParam.
constexpr UINT kPressMessage = WM_APP + 1;

bool IsSoftphoneButton(int id) {
    switch (id) {
        case SoftphoneDial:
        case SoftphoneClose:
        case SoftphoneInitiateTransfer:
        case SoftphoneCompleteTransfer:
        case SoftphoneAnswer:
        case SoftphoneInitiateConference:
        case SoftphoneCompleteConference:
        case SoftphoneForward:
        case SoftphoneCancelForward:
            return true;
        default:
            return false;
    }
}

// The start of a span of length size centred on [from, to), held inside [low, high).
LONG CentredStart(LONG from, LONG to, LONG size, LONG low, LONG high) {
    const LONG start = from + (to - from - size) / 2;
    return std::max(low, std::min(start, high - size));
}

}  // namespace

CWin32Softphone::~CWin32Softphone() {
    CloseWindow();
}

void CWin32Softphone::OpenWindow(ISoftphoneButtons& buttons) {
    CloseWindow();
    if (!CreateModeless(kSoftphoneTemplate, m_owner)) {
        return;
    }
    m_pButtons = &buttons;
    Place();
    // The owner's own controls wait while the softphone is open, as under a modal dialog.
    if (m_owner != nullptr && EnableWindow(m_owner, FALSE) == 0) {  // it was enabled
        m_disabledOwner = m_owner;
    }
    ::ShowWindow(Window(), SW_SHOW);
}

void CWin32Softphone::CloseWindow() {
    // Before the window goes, so that the owner can take the activation back.
    ReleaseOwner();
    DestroyDialog();
    m_pButtons = nullptr;
}

void CWin32Softphone::SetTopmost() {
    if (Window() != nullptr) {
        SetWindowPos(Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void CWin32Softphone::FocusWindow() {
    HWND window = Window();
    if (window == nullptr) {
        return;
    }
    if (IsIconic(window)) {
        ::ShowWindow(window, SW_RESTORE);
    }
    ::ShowWindow(window, SW_SHOW);
    // The dialog manager gives the focus back to the control that last had it.
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

void CWin32Softphone::SetDestinationText(const std::string& text) {
    SetControlText(kDestinationField, text);
}

std::string CWin32Softphone::DestinationText() const {
    return ControlText(kDestinationField);
}

void CWin32Softphone::SelectDestination() {
    HWND field = Control(kDestinationField);
    if (field != nullptr) {
        SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        SendMessageW(field, EM_SETSEL, 0, -1);
    }
}

std::string CWin32Softphone::UserDataText() const {
    return ControlText(kUserDataField);
}

void CWin32Softphone::SetDialText(const std::string& label) {
    SetControlText(SoftphoneDial, label);
}

std::string CWin32Softphone::DialText() const {
    return ControlText(SoftphoneDial);
}

void CWin32Softphone::SetStatusText(const std::string& text) {
    SetControlText(kStatusLine, text);
}

void CWin32Softphone::SetUserDataLine(const std::string& text) {
    SetControlText(kUserDataLine, text);
}

void CWin32Softphone::AddCallRow(const std::string& text) {
    const std::wstring row = Widen(text);
    SendToCalls(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
}

void CWin32Softphone::RemoveCallRow(int row) {
    if (row >= 0 && row < CallRowCount()) {
        SendToCalls(LB_DELETESTRING, static_cast<WPARAM>(row));
    }
}

int CWin32Softphone::CallRowCount() const {
    return std::max<int>(0, static_cast<int>(SendToCalls(LB_GETCOUNT)));
}

std::string CWin32Softphone::CallRowText(int row) const {
    if (row < 0 || row >= CallRowCount()) {
        return std::string();
    }
    const auto length = SendToCalls(LB_GETTEXTLEN, static_cast<WPARAM>(row));
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const auto copied =
        SendToCalls(LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    return Narrow(text);
}

int CWin32Softphone::SelectedCallRow() const {
    const auto row = SendToCalls(LB_GETCURSEL);
    return row >= 0 ? static_cast<int>(row) : -1;
}

INT_PTR CWin32Softphone::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;  // the focus goes to "Destination number"
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (HIWORD(wParam) != BN_CLICKED || !IsSoftphoneButton(id)) {
                return FALSE;
            }
            // Reported from the loop: a presenter may close the window from a press.
            PostMessageW(Window(), kPressMessage, static_cast<WPARAM>(id), 0);
            return TRUE;
        }
        case WM_CLOSE:
            // The close box is "&Close".
            PostMessageW(Window(), kPressMessage, SoftphoneClose, 0);
            return TRUE;
        case kPressMessage:
            // A press that came before a responsive wait reaches the core after it.
            CWin32MainLoop::RunOutsideWaitOfMainLoop([this, id = static_cast<int>(wParam)] {
                if (m_pButtons != nullptr) {
                    m_pButtons->OnSoftphoneButton(id);
                }
            });
            return TRUE;
        default:
            return FALSE;
    }
}

void CWin32Softphone::OnDestroyed() {
    ReleaseOwner();
    m_pButtons = nullptr;
}

void CWin32Softphone::Place() const {
    HWND window = Window();
    RECT frame;
    if (!GetWindowRect(window, &frame)) {
        return;
    }
    const bool overOwner = m_owner != nullptr && IsWindowVisible(m_owner) && !IsIconic(m_owner);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(overOwner ? m_owner : window, MONITOR_DEFAULTTOPRIMARY),
                         &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    RECT around = work;
    if (overOwner) {
        GetWindowRect(m_owner, &around);
    }
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    // A window larger than the work area keeps its top-left corner, and its title bar, on it.
    const LONG left = CentredStart(around.left, around.right, width, work.left, work.right);
    const LONG top = CentredStart(around.top, around.bottom, height, work.top, work.bottom);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWin32Softphone::ReleaseOwner() {
    HWND owner = std::exchange(m_disabledOwner, nullptr);
    if (owner != nullptr && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
}

LRESULT CWin32Softphone::SendToCalls(UINT message, WPARAM wParam, LPARAM lParam) const {
    HWND calls = Control(kCallsList);
    return calls != nullptr ? SendMessageW(calls, message, wParam, lParam) : LB_ERR;
}

}  // namespace kova
