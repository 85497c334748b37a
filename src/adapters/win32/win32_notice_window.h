// The timed notice as a MessageBoxW without an icon: the program finds the box as it is
// activated, so that it can retitle or close exactly that box from a main-loop timer.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ports/notice_window.h"

namespace kova {

class CWin32NoticeWindow : public INoticeWindow {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CWin32NoticeWindow(HWND mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    int ShowNotice(const std::string& caption, const std::string& title, const std::string& text,
                   const std::function<void(IHandle&)>& onOpen) override;

  private:
    HWND m_mainWindow;
};

}  // namespace kova
