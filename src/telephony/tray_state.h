// CTrayState: the tray icon's two looks over the tray port, remembering whether the icon is
// shown so that it is removed only when it was added.
#pragma once

#include <string>

#include "ports/tray_icon.h"

namespace kova {

class CTrayState {
  public:
    explicit CTrayState(ITrayIcon& tray) : m_tray(tray) {}

    // Removes the icon when shown, adds it with the new look and tip, and remembers whether
    // that worked.
    void SetTrayIcon(int iconResource, const std::string& tip) {
        if (m_bTrayAdded) {
            m_tray.RemoveIcon();
        }
        m_bTrayAdded = m_tray.AddIcon(iconResource, tip);
        m_nIcon = iconResource;
        m_strTip = tip;
    }
    void RemoveTrayIcon() {
        if (m_bTrayAdded) {
            m_tray.RemoveIcon();
            m_bTrayAdded = false;
        }
    }
    bool IsTrayAdded() const { return m_bTrayAdded; }
    int GetIcon() const { return m_nIcon; }
    const std::string& GetTip() const { return m_strTip; }

  private:
    ITrayIcon& m_tray;
    bool m_bTrayAdded = false;
    int m_nIcon = 0;
    std::string m_strTip;
};

}  // namespace kova
