// CClientTypeSelection: the "Remedy Client Type" combo box, which switches the local client
// type (Thick: Remedy User, Thin: the web client) and asks the server for the matching custom
// settings again.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/ini_file.h"
#include "link/cti_link.h"
#include "pop/pop_configuration.h"
#include "ports/main_window_view.h"

namespace kova {

inline constexpr std::uint32_t kPrivateDataTimeoutMs = 2000;

// "Entries2" for the web client, "Entries1" for any other type.
std::string CustomSettingsKey(int clientType);

// Asks for the custom-settings text of clientType; the answer comes as EventPrivateData.
int RequestCustomSettings(ICtiLink& link, int clientType);

class CClientTypeSelection {
  public:
    // configuration: holds m_nClientType; settings: where [Extn] ClientType is stored (the
    // settings file in the program). Main thread only.
    CClientTypeSelection(ICtiLink& link, const IPreferencesView& view,
                         CPopConfiguration& configuration, CIniFile settings);

    // The combo's command (CmdClientType) with its notification: a changed selection is taken,
    // stored and asked for; a closed list is taken and asked for without storing. A combo with
    // nothing selected, and other notifications, change nothing.
    void OnClientTypeCommand(int notification);

  private:
    ICtiLink& m_link;
    const IPreferencesView& m_view;
    CPopConfiguration& m_configuration;
    CIniFile m_settings;
};

}  // namespace kova
