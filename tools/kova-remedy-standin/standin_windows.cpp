// The windows follow the stand-in's state; a client's requests reach the stand-in from the
// windows' messages. A form's fields are painted, not put in child controls: a client looks for
// a form by the titles of every window below the frame, and a field's text must not be one.
#include "standin_windows.h"

#include <set>
#include <string>

#include "platform/win32/wide_text.h"

namespace kova {

namespace {

constexpr const wchar_t* kFormClass = L"KovaStandinForm";
constexpr const wchar_t* kOwnerProperty = L"KovaStandinWindows";
constexpr const char* kFrameTitleSuffix = " (stand-in)";
// IDC_ARROW and IDI_APPLICATION, which this build's headers give as narrow names only.
const LPCWSTR kArrowCursor = MAKEINTRESOURCEW(32512);
const LPCWSTR kApplicationIcon = MAKEINTRESOURCEW(32512);

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

// Sets a flag for a scope, as the windows' own answers to a change are no client's requests.
class CApplying {
  public:
    explicit CApplying(bool& flag) : m_flag(flag), m_bWas(flag) { m_flag = true; }
    ~CApplying() { m_flag = m_bWas; }
    CApplying(const CApplying&) = delete;
    CApplying& operator=(const CApplying&) = delete;

  private:
    bool& m_flag;
    bool m_bWas;
};

template <class Owner>
Owner* OwnerOf(HWND window) {
    return reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

std::wstring FormText(const CRemedyFormWindowState& state) {
    std::string text = "Entry ID: " + state.m_strEntryId + "\n";
    for (const auto& [id, value] : state.m_fields) {
        text += id + ": " + value + (id == state.m_strFocusField ? "  (focus)" : "") + "\n";
    }
    return Widen(text);
}

}  // namespace

CStandinWindows::CStandinWindows(std::shared_ptr<CRemedyStandin> standin)
    : m_standin(std::move(standin)) {
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = Instance();
    frameClass.hCursor = ::LoadCursorW(nullptr, kArrowCursor);
    frameClass.hIcon = ::LoadIconW(nullptr, kApplicationIcon);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    frameClass.lpszClassName = kStandinFrameClass;
    ::RegisterClassW(&frameClass);
    WNDCLASSW formClass = frameClass;
    formClass.style = CS_HREDRAW | CS_VREDRAW;
    formClass.lpfnWndProc = FormProc;
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    formClass.lpszClassName = kFormClass;
    ::RegisterClassW(&formClass);

    m_hFrame = ::CreateWindowExW(0, kStandinFrameClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                 CW_USEDEFAULT, CW_USEDEFAULT, 720, 480, nullptr, nullptr,
                                 Instance(), nullptr);
    CLIENTCREATESTRUCT client{};
    client.idFirstChild = 0x1000;
    m_hArea = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"MDIClient", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                                0, 0, 0, 0, m_hFrame, nullptr, Instance(), &client);
    ::SetWindowLongPtrW(m_hFrame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetPropW(m_hArea, kOwnerProperty, this);
    m_areaDefault = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(m_hArea, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AreaProc)));
    RECT inside{};
    ::GetClientRect(m_hFrame, &inside);
    ::MoveWindow(m_hArea, 0, 0, inside.right, inside.bottom, TRUE);
    m_standin->SetScreen(this);
}

CStandinWindows::~CStandinWindows() {
    m_standin->SetScreen(nullptr);
    CApplying applying(m_bApplying);
    ::SetWindowLongPtrW(m_hArea, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_areaDefault));
    ::RemovePropW(m_hArea, kOwnerProperty);
    ::DestroyWindow(m_hFrame);
    ::UnregisterClassW(kFormClass, Instance());
    ::UnregisterClassW(kStandinFrameClass, Instance());
}

void CStandinWindows::ShowState(const CRemedyUserScreenState& state) {
    Apply(state);
}

void CStandinWindows::ShowWindow(RemedyWindow window, int showCommand) {
    CApplying applying(m_bApplying);
    if (window != kNoRemedyWindow && window == m_hStandinFrame) {
        ::ShowWindow(m_hFrame, showCommand);
    } else if (HWND form = WindowOf(window)) {
        ::ShowWindow(form, showCommand);
    }
}

void CStandinWindows::SetForegroundWindow(RemedyWindow window) {
    CApplying applying(m_bApplying);
    if (HWND form = WindowOf(window)) {
        ::SendMessageW(m_hArea, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(form), 0);
    } else if (window == kNoRemedyWindow || window != m_hStandinFrame) {
        return;
    }
    ::SetForegroundWindow(m_hFrame);
}

void CStandinWindows::Apply(const CRemedyUserScreenState& state) {
    CApplying applying(m_bApplying);
    m_hStandinFrame = state.m_hFrame;
    ::SetWindowTextW(m_hFrame, Widen(state.m_strFrameTitle + kFrameTitleSuffix).c_str());
    std::set<RemedyWindow> open;
    for (const CRemedyFormWindowState& form : state.m_windows) {
        open.insert(form.m_hWindow);
    }
    for (auto it = m_forms.begin(); it != m_forms.end();) {
        if (open.count(it->first) == 0) {
            ::SendMessageW(m_hArea, WM_MDIDESTROY, reinterpret_cast<WPARAM>(it->second.m_hWindow),
                           0);
            it = m_forms.erase(it);
        } else {
            ++it;
        }
    }
    for (const CRemedyFormWindowState& form : state.m_windows) {
        const std::wstring title = Widen(form.m_strTitle);
        CFormWindow& shown = m_forms[form.m_hWindow];
        if (shown.m_hWindow == nullptr) {
            shown.m_hWindow =
                ::CreateMDIWindowW(kFormClass, title.c_str(), WS_VISIBLE, CW_USEDEFAULT,
                                   CW_USEDEFAULT, 380, 220, m_hArea, Instance(), 0);
            ::SetWindowLongPtrW(shown.m_hWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        } else if (shown.m_state.m_strTitle != form.m_strTitle) {
            ::SetWindowTextW(shown.m_hWindow, title.c_str());
        }
        if (!(shown.m_state == form)) {
            shown.m_state = form;
            ::InvalidateRect(shown.m_hWindow, nullptr, TRUE);
        }
    }
    HWND active = WindowOf(state.m_hActive);
    if (active != nullptr &&
        reinterpret_cast<HWND>(::SendMessageW(m_hArea, WM_MDIGETACTIVE, 0, 0)) != active) {
        ::SendMessageW(m_hArea, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(active), 0);
    }
    if (m_hStandinFrame == kNoRemedyWindow) {
        ::ShowWindow(m_hFrame, SW_HIDE);
    } else if (!::IsWindowVisible(m_hFrame)) {
        // Shown as a started desktop client shows its frame, without taking the agent's focus.
        ::ShowWindow(m_hFrame, SW_SHOWNOACTIVATE);
    }
}

void CStandinWindows::PaintForm(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window, &paint);
    const auto found = m_forms.find(FormOf(window));
    if (found != m_forms.end()) {
        const HGDIOBJ before = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        RECT inside{};
        ::GetClientRect(window, &inside);
        ::InflateRect(&inside, -8, -6);
        const std::wstring text = FormText(found->second.m_state);
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside,
                    DT_LEFT | DT_TOP | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SelectObject(dc, before);
    }
    ::EndPaint(window, &paint);
}

RemedyWindow CStandinWindows::FormOf(HWND window) const {
    for (const auto& [form, shown] : m_forms) {
        if (shown.m_hWindow == window) {
            return form;
        }
    }
    return kNoRemedyWindow;
}

HWND CStandinWindows::WindowOf(RemedyWindow form) const {
    const auto found = m_forms.find(form);
    return found == m_forms.end() ? nullptr : found->second.m_hWindow;
}

RemedyWindow CStandinWindows::StandinFormArea() const {
    return m_standin->FindFormArea(m_standin->FindFrameWindow());
}

void CStandinWindows::FormActivated(HWND window) {
    const RemedyWindow form = FormOf(window);
    if (!m_bApplying && form != kNoRemedyWindow) {
        m_standin->ActivateFormWindow(StandinFormArea(), form);
    }
}

void CStandinWindows::FormCloseAsked(HWND window) {
    const RemedyWindow form = FormOf(window);
    if (!m_bApplying && form != kNoRemedyWindow) {
        m_standin->CloseWindow(form);
    }
}

void CStandinWindows::FormDestroyAsked(HWND window) {
    const RemedyWindow form = FormOf(window);
    if (!m_bApplying && form != kNoRemedyWindow) {
        m_standin->DestroyFormWindow(StandinFormArea(), form);
    }
}

LRESULT CALLBACK CStandinWindows::FrameProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    CStandinWindows* owner = OwnerOf<CStandinWindows>(window);
    HWND area = owner == nullptr ? nullptr : owner->m_hArea;
    switch (message) {
        case WM_SIZE:
            if (area != nullptr) {
                ::MoveWindow(area, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            }
            return 0;
        case WM_CLOSE:
            // The server runs while a client holds one of its objects: the frame stays till then.
            ::ShowWindow(window, SW_MINIMIZE);
            return 0;
        default:
            return ::DefFrameProcW(window, area, message, wParam, lParam);
    }
}

LRESULT CALLBACK CStandinWindows::FormProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    CStandinWindows* owner = OwnerOf<CStandinWindows>(window);
    if (owner != nullptr) {
        switch (message) {
            case WM_PAINT:
                owner->PaintForm(window);
                return 0;
            case WM_MDIACTIVATE:
                if (reinterpret_cast<HWND>(lParam) == window) {
                    owner->FormActivated(window);
                }
                break;
            case WM_CLOSE:
                // The stand-in decides; when it closes the form, the window goes with it.
                if (owner->FormOf(window) != kNoRemedyWindow) {
                    owner->FormCloseAsked(window);
                    return 0;
                }
                break;
            default:
                break;
        }
    }
    return ::DefMDIChildProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CStandinWindows::AreaProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    auto* owner = static_cast<CStandinWindows*>(::GetPropW(window, kOwnerProperty));
    if (owner == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_MDIDESTROY && !owner->m_bApplying &&
        owner->FormOf(reinterpret_cast<HWND>(wParam)) != kNoRemedyWindow) {
        owner->FormDestroyAsked(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    return ::CallWindowProcW(owner->m_areaDefault, window, message, wParam, lParam);
}

}  // namespace kova
