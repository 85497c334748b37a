// CSettingsDlg: the presenter of "Kova for Remedy Settings", a read-only view of the pop
// configuration the server sent, with the local pop type, the help page and the simulator.
#pragma once

#include <string>

#include "foundation/ini_file.h"
#include "pop/pop_configuration.h"
#include "ports/commands.h"
#include "ports/opener.h"
#include "ports/settings_view.h"

namespace kova {

// Main thread only.
class CSettingsDlg : private ISettingsButtons {
  public:
    // target receives the "&Simulator" press as CmdSimulator; helpFile is what "&Help" opens.
    CSettingsDlg(ISettingsView& view, IOpener& opener, ICommandTarget& target, const CIniFile& ini,
                 CPopConfiguration& configuration, bool simulatorSwitch, std::string helpFile);
    // Closes a dialog still open, so that the view keeps no reference to a dead presenter.
    ~CSettingsDlg() override;
    CSettingsDlg(const CSettingsDlg&) = delete;
    CSettingsDlg& operator=(const CSettingsDlg&) = delete;

    // Opens and fills the dialog; an open dialog stays as it is.
    void Open();
    bool IsOpen() const { return m_bOpen; }

  private:
    void OnSettingsButton(int buttonId) override;
    void Fill();
    void Save();
    void Close();

    ISettingsView& m_view;
    IOpener& m_opener;
    ICommandTarget& m_target;
    const CIniFile& m_ini;
    CPopConfiguration& m_configuration;
    const bool m_bSimulatorSwitch;
    const std::string m_strHelpFile;
    bool m_bOpen = false;
};

}  // namespace kova
