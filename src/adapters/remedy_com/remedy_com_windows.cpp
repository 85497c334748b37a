// Window names cross the port as numbers; 0 is no window.
#include "adapters/remedy_com/remedy_com_windows.h"

#include <windows.h>

#include <utility>

#include "platform/win32/wide_text.h"

namespace kova {

namespace {

HWND AsHandle(RemedyWindow window) {
    return reinterpret_cast<HWND>(window);
}

RemedyWindow AsName(HWND window) {
    return reinterpret_cast<RemedyWindow>(window);
}

struct CVisit {
    const IRemedyWindowFinder::Visitor* m_pVisitor;
    bool m_bStopped = false;
};

BOOL CALLBACK VisitOne(HWND window, LPARAM context) {
    auto* visit = reinterpret_cast<CVisit*>(context);
    if (!(*visit->m_pVisitor)(AsName(window))) {
        visit->m_bStopped = true;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

CRemedyComWindows::CRemedyComWindows(std::wstring frameClass)
    : m_strFrameClass(std::move(frameClass)) {}

RemedyWindow CRemedyComWindows::FindFrameWindow() {
    return AsName(::FindWindowW(m_strFrameClass.c_str(), nullptr));
}

RemedyWindow CRemedyComWindows::FindFormArea(RemedyWindow frame) {
    if (frame == kNoRemedyWindow) {
        return kNoRemedyWindow;
    }
    return AsName(::FindWindowExW(AsHandle(frame), nullptr, L"MDIClient", nullptr));
}

bool CRemedyComWindows::VisitChildWindows(RemedyWindow frame, const Visitor& visitor) {
    if (frame == kNoRemedyWindow) {
        return true;
    }
    CVisit visit{&visitor};
    ::EnumChildWindows(AsHandle(frame), VisitOne, reinterpret_cast<LPARAM>(&visit));
    return !visit.m_bStopped;
}

std::string CRemedyComWindows::GetWindowTitle(RemedyWindow window) {
    if (window == kNoRemedyWindow) {
        return {};
    }
    const int length = ::GetWindowTextLengthW(AsHandle(window));
    if (length <= 0) {
        return {};
    }
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(AsHandle(window), title.data(), length + 1);
    title.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return Narrow(title);
}

void CRemedyComWindows::ActivateFormWindow(RemedyWindow formArea, RemedyWindow window) {
    ::SendMessageW(AsHandle(formArea), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(AsHandle(window)),
                   0);
}

void CRemedyComWindows::DestroyFormWindow(RemedyWindow formArea, RemedyWindow window) {
    ::SendMessageW(AsHandle(formArea), WM_MDIDESTROY, reinterpret_cast<WPARAM>(AsHandle(window)),
                   0);
}

RemedyWindow CRemedyComWindows::GetActiveFormWindow(RemedyWindow formArea) {
    return static_cast<RemedyWindow>(::SendMessageW(AsHandle(formArea), WM_MDIGETACTIVE, 0, 0));
}

void CRemedyComWindows::CloseWindow(RemedyWindow window) {
    ::SendMessageW(AsHandle(window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

RemedyWindow CRemedyComWindows::GetForegroundWindow() {
    return AsName(::GetForegroundWindow());
}

void CRemedyComWindows::SetForegroundWindow(RemedyWindow window) {
    // The desktop client is another program: the foreground window's thread lends its input to
    // the window's thread for the call, so that the system lets the foreground change hands.
    HWND target = AsHandle(window);
    const DWORD foregroundThread = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
    const DWORD windowThread = ::GetWindowThreadProcessId(target, nullptr);
    const bool attach = foregroundThread != 0 && windowThread != 0 &&
                        foregroundThread != windowThread &&
                        ::AttachThreadInput(foregroundThread, windowThread, TRUE) != FALSE;
    ::SetForegroundWindow(target);
    if (attach) {
        ::AttachThreadInput(foregroundThread, windowThread, FALSE);
    }
}

bool CRemedyComWindows::IsMinimised(RemedyWindow window) {
    return ::IsIconic(AsHandle(window)) != FALSE;
}

void CRemedyComWindows::ShowWindow(RemedyWindow window, int showCommand) {
    ::ShowWindow(AsHandle(window), showCommand);
}

}  // namespace kova
