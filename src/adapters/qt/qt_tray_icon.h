// The tray icon on QSystemTrayIcon: its two looks and tips, its menu with the default item in
// bold; chosen items and double clicks go to the command target.
#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include <string>
#include <vector>

#include "ports/commands.h"
#include "ports/tray_icon.h"

namespace kova {

class CQtTrayIcon : public ITrayIcon {
  public:
    CQtTrayIcon();

    void SetCommandTarget(ICommandTarget* target) { m_pTarget = target; }
    // For pictures and tests: the icon and the menu it opens.
    QSystemTrayIcon& Icon() { return m_icon; }
    QMenu& Menu() { return m_menu; }

    bool AddIcon(int iconResource, const std::string& tip) override;
    void RemoveIcon() override;
    void SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) override;

  private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);

    ICommandTarget* m_pTarget = nullptr;
    // Declared first: the icon refers to it.
    QMenu m_menu;
    QSystemTrayIcon m_icon;
};

}  // namespace kova
