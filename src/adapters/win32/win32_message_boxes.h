// Message boxes as MessageBoxW, each over the active window of ours, else over the main window,
// so that it has an owner and stays above it.
#pragma once

#include <windows.h>

#include <string>

#include "ports/message_boxes.h"

namespace kova {

// A window of this thread that is active owns a box; else the main window given does.
HWND BoxOwner(HWND mainWindow);

class CWin32MessageBoxes : public IMessageBoxes {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CWin32MessageBoxes(HWND mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    int ShowBox(const std::string& caption, const std::string& text, BoxIcon icon,
                BoxButtons buttons) override;

  private:
    HWND m_mainWindow;
};

}  // namespace kova
