// The tray icon on QSystemTrayIcon: its two looks and tips, its menu with the default item in
// bold; chosen items and double clicks go to the command target. On a desktop without a system
// tray the main window offers the menu instead.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <string>
#include <vector>

#include "ports/commands.h"
#include "ports/tray_icon.h"

namespace kova {

class CQtMainWindow;

class CQtTrayIcon : public ITrayIcon {
  public:
    // trayAvailable says whether the desktop has a system tray to show the icon in; by
    // default Qt asks the desktop.
    explicit CQtTrayIcon(
        std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable);

    bool IsTrayAvailable() const { return m_trayAvailable(); }

    void SetCommandTarget(ICommandTarget* target) { m_pTarget = target; }
    // For pictures and tests: the icon and the menu it opens.
    QSystemTrayIcon& Icon() { return m_icon; }
    QMenu& Menu() { return m_menu; }

    bool AddIcon(int iconResource, const std::string& tip) override;
    void RemoveIcon() override;
    void SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) override;

  private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    std::function<bool()> m_trayAvailable;
    ICommandTarget* m_pTarget = nullptr;
    // Declared first: the icon refers to it.
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

// Where the desktop has no system tray, nothing would show the tray's menu: the main window
// takes it into a menu bar and stays reachable (CQtMainWindow::StandInForTray). True when the
// window stands in for the tray.
bool StandInForMissingTray(CQtTrayIcon& tray, CQtMainWindow& window);

}  // namespace kova
