// The About box: its icon, its place over the owner, the link drawn and driven by a subclass of
// its static.
#include "adapters/win32/win32_about.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "platform/win32/wide_text.h"

namespace kova {
namespace {

constexpr int kIconControl = 1100;
constexpr int kProgramIcon = 128;
constexpr UINT_PTR kLinkSubclass = 1;

// A local help page's address names the folder it was installed or built in: the link shows
// what it is, and its tip the address.
std::wstring LinkCaption(const std::wstring& address) {
    const std::wstring_view scheme = L"file:";
    const bool local =
        address.size() >= scheme.size() &&
        std::equal(scheme.begin(), scheme.end(), address.begin(),
                   [](wchar_t wanted, wchar_t given) { return wanted == std::towlower(given); });
    return local ? L"Kova for Remedy help" : address;
}

bool IsLinkKey(WPARAM key) {
    return key == VK_RETURN || key == VK_SPACE;
}

}  // namespace

CWin32About::~CWin32About() {
    Close();  // while the link's font is still there
}

void CWin32About::OpenWindow(IAboutButtons& buttons, const std::string& productText,
                             const std::string& linkAddress) {
    m_pButtons = &buttons;
    m_bVisited = false;
    if (!Create(kAboutDialogId)) {
        return;
    }
    SetIcons();
    SetControlText(AboutProductStatic, productText);
    MakeLink(linkAddress);
    CentreOverOwner();
    Show();
    SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(AboutClose)), TRUE);
}

void CWin32About::SetLinkVisited() {
    m_bVisited = true;
    if (HWND link = Control(AboutLink)) {
        InvalidateRect(link, nullptr, TRUE);
    }
}

void CWin32About::CloseWindow() {
    Close();
}

void CWin32About::SetIcons() {
    // A program without the icon (a test) shows none.
    const HINSTANCE program = GetModuleHandleW(nullptr);
    auto* big = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON),
                                              GetSystemMetrics(SM_CYICON), LR_SHARED));
    auto* small = static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (big != nullptr) {
        SendMessageW(Control(kIconControl), STM_SETICON, reinterpret_cast<WPARAM>(big), 0);
        SendMessageW(Window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
    if (small != nullptr) {
        SendMessageW(Window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
}

void CWin32About::MakeLink(const std::string& address) {
    HWND link = Control(AboutLink);
    const std::wstring wideAddress = Widen(address);
    const std::wstring caption = LinkCaption(wideAddress);
    SetWindowTextW(link, caption.c_str());

    auto* dialogFont = reinterpret_cast<HFONT>(SendMessageW(Window(), WM_GETFONT, 0, 0));
    LOGFONTW underlined = {};
    GetObjectW(
        dialogFont != nullptr ? static_cast<HGDIOBJ>(dialogFont) : GetStockObject(DEFAULT_GUI_FONT),
        sizeof underlined, &underlined);
    underlined.lfUnderline = TRUE;
    m_linkFont.reset(CreateFontIndirectW(&underlined));
    SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(m_linkFont.get()), FALSE);

    // As wide as its text, so that the hand and the focus mark are over the text only.
    HDC dc = GetDC(link);
    const HGDIOBJ old = SelectObject(dc, m_linkFont.get());
    SIZE size = {};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(link, dc);
    RECT place = {};
    GetWindowRect(link, &place);
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&place), 2);
    RECT dialog = {};
    GetClientRect(Window(), &dialog);
    const int width = std::min<int>(size.cx + 2, dialog.right - place.left);
    SetWindowPos(link, nullptr, 0, 0, width, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowSubclass(link, &CWin32About::LinkProc, kLinkSubclass,
                      reinterpret_cast<DWORD_PTR>(this));

    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    // Owned by the dialog, so it goes with it.
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (tip != nullptr) {
        TOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Window();
        tool.uId = reinterpret_cast<UINT_PTR>(link);
        tool.lpszText = const_cast<wchar_t*>(wideAddress.c_str());  // copied by the tip
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void CWin32About::CentreOverOwner() {
    RECT box = {};
    GetWindowRect(Window(), &box);
    HMONITOR monitor =
        MonitorFromWindow(Owner() != nullptr ? Owner() : Window(), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(monitor, &screen);
    // A hidden or minimized owner (the main window in the tray) has no place to centre over.
    RECT over = screen.rcWork;
    if (Owner() != nullptr && IsWindowVisible(Owner()) && !IsIconic(Owner())) {
        GetWindowRect(Owner(), &over);
    }
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int left = (over.left + over.right - width) / 2;
    int top = (over.top + over.bottom - height) / 2;
    left = std::max<int>(screen.rcWork.left, std::min<int>(left, screen.rcWork.right - width));
    top = std::max<int>(screen.rcWork.top, std::min<int>(top, screen.rcWork.bottom - height));
    SetWindowPos(Window(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CWin32About::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == Control(AboutLink)) {
        auto* dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, m_bVisited ? kVisitedLinkColour : kLinkColour);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return CWin32ToolDialog::OnMessage(message, wParam, lParam);
}

void CWin32About::OnDestroyed() {
    CWin32ToolDialog::OnDestroyed();
    m_linkFont.reset();
}

int CWin32About::PressOf(int commandId) const {
    // Enter closes (command 1) unless the link has the focus; so do Esc and the close box
    // (command 2). A click on the link comes as its STN_CLICKED.
    switch (commandId) {
        case AboutClose:
        case IDCANCEL:
            return AboutClose;
        case AboutViewLog:
        case AboutLink:
            return commandId;
        default:
            return 0;
    }
}

void CWin32About::OnPress(int pressed) {
    m_pButtons->OnAboutButton(pressed);
}

LRESULT CALLBACK CWin32About::LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
    auto* about = reinterpret_cast<CWin32About*>(self);
    switch (message) {
        case WM_SETCURSOR:
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        case WM_GETDLGCODE: {
            // Enter and Space open the focused link instead of pressing the default button.
            const auto* keyMessage = reinterpret_cast<const MSG*>(lParam);
            if (keyMessage != nullptr && keyMessage->message == WM_KEYDOWN &&
                IsLinkKey(keyMessage->wParam)) {
                return DLGC_WANTMESSAGE;
            }
            return DefSubclassProc(link, message, wParam, lParam);
        }
        case WM_KEYDOWN:
            if (IsLinkKey(wParam)) {
                about->PostPress(AboutLink);
                return 0;
            }
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(link, nullptr, TRUE);
            break;
        case WM_PAINT: {
            const LRESULT painted = DefSubclassProc(link, message, wParam, lParam);
            if (GetFocus() == link) {
                HDC dc = GetDC(link);
                RECT area = {};
                GetClientRect(link, &area);
                DrawFocusRect(dc, &area);
                ReleaseDC(link, dc);
            }
            return painted;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(link, &CWin32About::LinkProc, kLinkSubclass);
            break;
        default:
            break;
    }
    return DefSubclassProc(link, message, wParam, lParam);
}

}  // namespace kova
