// The tray icon: its two looks with their tips, and its menu. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace kova {

enum TrayIconResource : int { IconUnregistered = 128, IconRegistered = 205 };

struct CMenuItem {
    int m_nCommandId;
    std::string m_strText;  // with its "&" mnemonic, as shown
};

class ITrayIcon {
  public:
    virtual ~ITrayIcon() = default;
    // Shows the icon with that look and tip, replacing the one shown; false when it failed.
    virtual bool AddIcon(int iconResource, const std::string& tip) = 0;
    virtual void RemoveIcon() = 0;
    // Shows the menu at the pointer with the default item in bold; the chosen command id, or
    // 0 when the menu was dismissed.
    virtual int TrackMenu(const std::vector<CMenuItem>& items, int defaultIndex) = 0;
};

}  // namespace kova
