// CWin32SessionEndWindow: a hidden top-level window that hears of the log-off or shut-down.
// The system asks every top-level window with WM_QUERYENDSESSION and tells it with
// WM_ENDSESSION; a message-only window hears neither.
#pragma once

#include <windows.h>

#include <functional>

namespace kova {

// Main thread only: its window belongs to the thread that made it.
class CWin32SessionEndWindow {
  public:
    // onSessionEnd is called once, on the first query or on an end that came without one; the
    // session is let end.
    explicit CWin32SessionEndWindow(std::function<void()> onSessionEnd);
    ~CWin32SessionEndWindow();
    CWin32SessionEndWindow(const CWin32SessionEndWindow&) = delete;
    CWin32SessionEndWindow& operator=(const CWin32SessionEndWindow&) = delete;

    // For tests: the window the system asks.
    HWND Window() const { return m_window; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Announce();

    std::function<void()> m_onSessionEnd;
    bool m_bAnnounced = false;
    HWND m_window = nullptr;
};

}  // namespace kova
