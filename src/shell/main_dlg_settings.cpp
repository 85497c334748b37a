// The main window as the client's settings window: its controls filled from the settings at
// start-up, Apply's six steps, and the logging level that takes effect at once.
#include "shell/main_dlg.h"

#include "foundation/logging_level.h"
#include "foundation/settings_keys.h"
#include "foundation/user_values.h"

namespace kova {
namespace {

// A list-view row's first-column text is read into a buffer of 100 characters.
constexpr std::size_t kDeviceTextLimit = 99;

}  // namespace

void CMainDlg::LoadControls() {
    IPreferencesView& preferences = m_ports.m_ui.m_preferences;
    const int level = GetLoggingLevel();
    preferences.SelectLoggingLevel(level != 0 ? 1 : 0);
    SetFullLogging(level);
    m_popConfiguration.SetPopType(ReadSetting(m_ini, kPopTypeSetting));
    const int clientType = ReadSetting(m_ini, kClientTypeSetting);
    preferences.SelectClientType(clientType);
    m_popConfiguration.SetClientType(clientType);
}

void CMainDlg::SetFullLogging(int level) {
    m_line.SetFullLogging(level != 0);
}

void CMainDlg::Apply() {
    IPreferencesView& preferences = m_ports.m_ui.m_preferences;
    IServerFieldsView& fields = m_ports.m_ui.m_serverFields;

    // Stored only: a registered extension stays the one requests name until it is released.
    StoreTickedDevice();

    if (const int placement = preferences.SelectedPlacement(); placement >= 0) {
        WriteDialPlacement(placement);
    }

    // The next connection uses them; the current one is left alone.
    const std::string host = fields.HostText();
    const std::string port = fields.PortText();
    m_connection.SetServerAddress(host, port);
    m_connection.SaveServerSettings(host, port);

    if (const int clientType = preferences.SelectedClientType(); clientType >= 0) {
        m_popConfiguration.SetClientType(clientType);
        WriteSetting(m_ini, kClientTypeSetting, clientType);
    }

    WriteSetting(m_ini, kPopTypeSetting, m_popConfiguration.GetPopType());

    if (const int level = preferences.SelectedLoggingLevel(); level >= 0) {
        SetFullLogging(level);
        SetLoggingLevel(level);
    }
}

void CMainDlg::StoreTickedDevice() {
    const IDeviceListView& devices = m_ports.m_ui.m_devices;
    std::string ticked;
    bool found = false;
    // The last ticked row wins.
    for (int row = 0; row < devices.DeviceCount(); ++row) {
        if (devices.IsDeviceChecked(row)) {
            ticked = devices.DeviceText(row).substr(0, kDeviceTextLimit);
            found = true;
        }
    }
    if (found) {
        m_connection.SaveDevice(ticked);
    }
}

void CMainDlg::OnLoggingLevelChange(int notification) {
    if (notification != NotifySelectionChanged) {
        return;
    }
    const int level = m_ports.m_ui.m_preferences.SelectedLoggingLevel();
    if (level < 0) {
        return;
    }
    SetLoggingLevel(level);
    SetFullLogging(level);
}

}  // namespace kova
