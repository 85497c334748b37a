// The minipop's window: its class, placement, the paint rule for its text, the hand cursor and
// the clicks.
#include "win32_minipop.h"

#include <vector>

#include "adapters/win32/win32_main_loop.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

constexpr wchar_t kClassName[] = L"Pop Window Class";
// Posted to itself on a button's release; wParam says which button.
constexpr UINT kDeliverClick = WM_APP + 1;
constexpr WPARAM kLeftButton = 1;
constexpr WPARAM kRightButton = 2;
// Keeps an elided text's ellipsis off the sunken edge.
constexpr int kTextPadding = 2;

HINSTANCE ThisModule() {
    return GetModuleHandleW(nullptr);
}

bool RegisterMinipopClass(WNDPROC procedure) {
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(ThisModule(), kClassName, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // the hand
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

// A carriage return, alone or before a line feed, breaks the line.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

}  // namespace

CWin32Minipop::~CWin32Minipop() {
    CloseWindow();
}

void CWin32Minipop::OpenWindow(IMinipopClicks& clicks) {
    CloseWindow();
    if (!RegisterMinipopClass(&CWin32Minipop::WindowProc)) {
        return;
    }
    m_pClicks = &clicks;
    m_strText.clear();
    RECT workArea = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE | WS_EX_NOACTIVATE,
                    kClassName, L"", WS_POPUP | WS_DLGFRAME, workArea.right - kMinipopScreenOffset,
                    workArea.bottom - kMinipopScreenOffset, kMinipopWidth, kMinipopHeight, nullptr,
                    nullptr, ThisModule(), this);
}

void CWin32Minipop::CloseWindow() {
    if (m_window != nullptr) {
        DestroyWindow(m_window);  // WM_NCDESTROY forgets the handle
    }
    m_pClicks = nullptr;
}

void CWin32Minipop::SetText(const std::string& text) {
    if (m_window == nullptr) {
        return;
    }
    m_strText = Widen(text);
    // Painted text is invisible to a screen reader: the window's own text is its name.
    SetWindowTextW(m_window, m_strText.c_str());
    InvalidateRect(m_window, nullptr, TRUE);
    UpdateWindow(m_window);
}

void CWin32Minipop::ShowWindow() {
    if (m_window != nullptr) {
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(m_window);
    }
}

void CWin32Minipop::HideWindow() {
    if (m_window != nullptr) {
        ::ShowWindow(m_window, SW_HIDE);
    }
}

LRESULT CALLBACK CWin32Minipop::WindowProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CWin32Minipop*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CWin32Minipop*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT CWin32Minipop::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONUP:
            PostMessageW(m_window, kDeliverClick, kLeftButton, 0);
            return 0;
        case WM_RBUTTONUP:
            PostMessageW(m_window, kDeliverClick, kRightButton, 0);
            return 0;
        case kDeliverClick: {
            // The presenter may close the window from here: nothing of it is touched after. A
            // click that came before a responsive wait reaches the core after it.
            CWin32MainLoop::RunOutsideWaitOfMainLoop([this, left = wParam == kLeftButton] {
                IMinipopClicks* clicks = m_pClicks;
                if (clicks == nullptr) {
                    return;
                }
                if (left) {
                    clicks->OnMinipopLeftClick();
                } else {
                    clicks->OnMinipopRightClick();
                }
            });
            return 0;
        }
        case WM_CLOSE:
            return 0;  // only the presenter closes it, through CloseWindow
        default:
            return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void CWin32Minipop::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    if (dc == nullptr) {
        return;
    }
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB((kMinipopTextRgb >> 16) & 0xFF, (kMinipopTextRgb >> 8) & 0xFF,
                         kMinipopTextRgb & 0xFF));
    SetBkMode(dc, TRANSPARENT);
    RECT client;
    GetClientRect(m_window, &client);
    SIZE line = {};
    GetTextExtentPoint32W(dc, L"123", 3, &line);
    RECT row = client;
    row.left += kTextPadding;
    row.right -= kTextPadding;
    row.top = client.top + MinipopTextTop(client.bottom - client.top, line.cy, Narrow(m_strText));
    for (const std::wstring& text : Lines(m_strText)) {
        row.bottom = row.top + line.cy;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &row,
                  DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        row.top = row.bottom;
    }
    SelectObject(dc, oldFont);
    EndPaint(m_window, &paint);
}

}  // namespace kova
