// The tray icon on Shell_NotifyIconW: its looks and tips, its menu (TrackPopupMenu, the default
// item in bold) on a right click, its default command on a double click, both delivered to the
// command target. A hidden window of its own takes the shell's notifications.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "adapters/win32/win32_tray_looks.h"
#include "ports/commands.h"
#include "ports/tray_icon.h"

namespace kova {

class CWin32TrayIcon : public ITrayIcon {
  public:
    // What passes the icon's data to the shell; Shell_NotifyIconW unless tests put their own.
    using Notifier = std::function<bool(DWORD message, NOTIFYICONDATAW& data)>;
    // The message the shell sends the window about the icon.
    static constexpr UINT kIconMessage = WM_APP + 2;

    CWin32TrayIcon();
    explicit CWin32TrayIcon(Notifier notify);
    ~CWin32TrayIcon() override;
    CWin32TrayIcon(const CWin32TrayIcon&) = delete;
    CWin32TrayIcon& operator=(const CWin32TrayIcon&) = delete;

    void SetCommandTarget(ICommandTarget* target) { m_pTarget = target; }
    // For tests and pictures: the window the shell notifies, the menu, the looks.
    HWND Window() const { return m_window; }
    HMENU Menu() const { return m_menu; }
    const CTrayLooks& Looks() const { return m_looks; }

    bool AddIcon(int iconResource, const std::string& tip) override;
    void RemoveIcon() override;
    void SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) override;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool Notify(DWORD message);
    void ShowMenu();

    Notifier m_notify;
    CTrayLooks m_looks;
    ICommandTarget* m_pTarget = nullptr;
    HWND m_window = nullptr;
    HMENU m_menu = nullptr;
    UINT m_taskbarCreated = 0;
    bool m_bShown = false;
    int m_nLook = IconUnregistered;
    std::wstring m_tip;
};

}  // namespace kova
