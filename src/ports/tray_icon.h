// The tray icon: its two looks with their tips, and its menu. What the agent does with it comes
// back through the command target: a chosen item as its command, a double click on the icon as
// OnTrayDoubleClick. Main thread only.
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
    // The menu the icon opens, its items in this order and the one at defaultIndex in bold.
    // Set once, before the icon is first added.
    virtual void SetMenu(const std::vector<CMenuItem>& items, int defaultIndex) = 0;
};

}  // namespace kova
