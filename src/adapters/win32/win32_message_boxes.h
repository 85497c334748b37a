// Message boxes as MessageBoxW, each over the active window of ours, else over the main window,
// so that it has an owner and stays above it.
#pragma once

#include <windows.h>

#include <string>

#include "ports/message_boxes.h"

namespace kova {

// A window of this thread that is active owns a box; else the main window given does.
HWND BoxOwner(HWND mainWindow);

// Made just before a box is shown: while it lives, the first dialog this thread activates goes
// above our top-most windows (the softphone), when one is shown. A box owned by another window
// would otherwise open under them, its modality blocking input unseen; MB_TOPMOST alone is not
// honoured everywhere (Wine ignores it).
class CBoxAboveOurTopmostWindows {
  public:
    CBoxAboveOurTopmostWindows();
    ~CBoxAboveOurTopmostWindows();
    CBoxAboveOurTopmostWindows(const CBoxAboveOurTopmostWindows&) = delete;
    CBoxAboveOurTopmostWindows& operator=(const CBoxAboveOurTopmostWindows&) = delete;

  private:
    static LRESULT CALLBACK WatchActivation(int code, WPARAM wParam, LPARAM lParam);

    CBoxAboveOurTopmostWindows* m_pOuter;  // a box shown from inside another's loop
    HHOOK m_hook = nullptr;
};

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
