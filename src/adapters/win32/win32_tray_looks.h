// The tray icon's two looks, drawn in code: a dot on a dark ring, grey while no extension is
// registered, green once one is.
#pragma once

#include <windows.h>

#include "ports/tray_icon.h"

namespace kova {

class CTrayLooks {
  public:
    CTrayLooks();
    ~CTrayLooks();
    CTrayLooks(const CTrayLooks&) = delete;
    CTrayLooks& operator=(const CTrayLooks&) = delete;

    // The icon of that look (IconUnregistered, IconRegistered); any other is the unregistered.
    HICON Look(int iconResource) const {
        return iconResource == IconRegistered ? m_registered : m_unregistered;
    }

  private:
    HICON m_unregistered;
    HICON m_registered;
};

}  // namespace kova
