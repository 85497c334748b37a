// The client-type combo's notifications: take the selection, store it when it changed, and
// request the custom settings of the new type (the results are not examined: the text
// arrives as an event, and a failed request leaves the configuration as it was).
#include "pop/client_type_selection.h"

#include <utility>

#include "foundation/settings_keys.h"
#include "ports/commands.h"
#include "telephony/pop_gates.h"

namespace kova {

std::string CustomSettingsKey(int clientType) {
    return clientType == ClientThin ? "Entries2" : "Entries1";
}

int RequestCustomSettings(ICtiLink& link, int clientType) {
    return link.RequestGetPrivateData("CustomSettings", CustomSettingsKey(clientType),
                                      kPrivateDataTimeoutMs);
}

CClientTypeSelection::CClientTypeSelection(ICtiLink& link, const IPreferencesView& view,
                                           CPopConfiguration& configuration, CIniFile settings)
    : m_link(link), m_view(view), m_configuration(configuration), m_settings(std::move(settings)) {}

void CClientTypeSelection::OnClientTypeCommand(int notification) {
    if (notification != NotifySelectionChanged && notification != NotifyListClosed) {
        return;
    }
    const int selected = m_view.SelectedClientType();
    if (selected < 0) {
        return;
    }
    m_configuration.SetClientType(selected);
    if (notification == NotifySelectionChanged) {
        WriteSetting(m_settings, kClientTypeSetting, selected);
    }
    RequestCustomSettings(m_link, selected);
}

}  // namespace kova
