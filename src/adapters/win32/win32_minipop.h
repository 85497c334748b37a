// The minipop on Win32: a painted pop-up of 120 by 100 pixels, a raised dialog frame round a
// sunken client edge, top-most and without a taskbar entry, near the bottom-right corner of the
// work area; blue text, each line elided to the width; clicks reported after the button's
// message returns, so that a presenter may close the window from them.
#pragma once

#include <windows.h>

#include <string>

#include "ports/minipop_view.h"

namespace kova {

class CWin32Minipop : public IMinipopView {
  public:
    CWin32Minipop() = default;
    ~CWin32Minipop() override;
    CWin32Minipop(const CWin32Minipop&) = delete;
    CWin32Minipop& operator=(const CWin32Minipop&) = delete;

    // The open window, or none; for pictures and tests.
    HWND Window() const { return m_window; }

    void OpenWindow(IMinipopClicks& clicks) override;
    void CloseWindow() override;
    void SetText(const std::string& text) override;
    void ShowWindow() override;
    void HideWindow() override;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND m_window = nullptr;
    IMinipopClicks* m_pClicks = nullptr;
    std::wstring m_strText;
};

}  // namespace kova
