// "Kova Server Connection" and "Kova - Extension Selection" as modal Win32 dialogs
// (win32_connection_dialogs.rc), each owned by the active window of ours, else by the main
// window.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace kova {

// The templates' resource and control ids (win32_connection_dialogs.rc).
enum Win32ConnectionDialogIds : int {
    ServerConnectionDialogId = 207,
    ServerHostField = 1009,
    ServerPortField = 1010,
    ExtensionDialogId = 209,
    ExtensionList = 1007,
};

class CWin32ConnectionDialogs : public IServerConnectionDialog, public IExtensionDialog {
  public:
    // mainWindow: the owner when none of our windows is active.
    explicit CWin32ConnectionDialogs(HWND mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    void SetMainWindow(HWND mainWindow) { m_mainWindow = mainWindow; }

    std::optional<CServerAddress> RunServerConnection(const std::string& portPreset) override;
    CExtensionChoice RunExtensionSelection(
        const std::vector<std::string>& devices, int preselected,
        const std::function<void()>& onSelectWithoutSelection) override;

  private:
    HWND m_mainWindow;
};

}  // namespace kova
