// "Kova for Remedy Settings": filling the dialog from the pop configuration, and its Save,
// Cancel, "&Help" and "&Simulator".
#include "shell/settings_dlg.h"

#include <utility>

#include "foundation/settings_keys.h"
#include "ports/simulator_view.h"

namespace kova {
namespace {

// Runs the settings dialog over a view: the pop configuration supplies what is shown, and only the
// pop type is taken back. Open fills the view before showing it, and presses then arrive at
// OnSettingsButton until Save or Cancel closes the dialog. The table pairs each text field's id
// with the settings member it shows, so Fill handles them in one loop.
struct ShownField {
    int m_nId;
    std::string CPopSettings::*m_pValue;
};
// In the dialog's order, top to bottom.
constexpr ShownField kShownFields[] = {
    {SettingsRemedyServer, &CPopSettings::m_strRemedyServer},
    {SettingsFormName, &CPopSettings::m_strForm},
    {SettingsCallerId, &CPopSettings::m_strCallerIdField},
    {SettingsCalledId, &CPopSettings::m_strCalledIdField},
    {SettingsCallId, &CPopSettings::m_strCallIdField},
    {SettingsRingingTimestamp, &CPopSettings::m_strAlertTSField},
    {SettingsConnectedTimestamp, &CPopSettings::m_strAnswerTSField},
    {SettingsDisconnectedTimestamp, &CPopSettings::m_strDropTSField},
    {SettingsFocusField, &CPopSettings::m_strSetFocusField},
    {SettingsUserData, &CPopSettings::m_strUserDataField},
};

}  // namespace

CSettingsDlg::CSettingsDlg(ISettingsView& view, IOpener& opener, ICommandTarget& target,
                           const CIniFile& ini, CPopConfiguration& configuration,
                           bool simulatorSwitch, std::string helpFile)
    : m_view(view),
      m_opener(opener),
      m_target(target),
      m_ini(ini),
      m_configuration(configuration),
      m_bSimulatorSwitch(simulatorSwitch),
      m_strHelpFile(std::move(helpFile)) {}

CSettingsDlg::~CSettingsDlg() {
    if (m_bOpen) {
        m_view.CloseWindow();
    }
}

void CSettingsDlg::Open() {
    if (m_bOpen) {
        return;
    }
    // Set before the view is called, because CLoggedSettingsView cancels from inside ShowWindow
    // and OnSettingsButton drops presses while this is false.
    m_bOpen = true;
    m_view.OpenWindow(*this);
    Fill();
    // Comes last, since the dialog may already be closed again when this returns.
    m_view.ShowWindow();
}

void CSettingsDlg::Fill() {
    m_view.EnableSimulator(m_bSimulatorSwitch);
    m_view.AddPopType("Full Pop");
    m_view.AddPopType("Minipop");
    const CPopSettings& settings = m_configuration.Settings();
    for (const ShownField& field : kShownFields) {
        // An empty setting is skipped, so its field stays as the view opened it.
        if (const std::string& value = settings.*field.m_pValue; !value.empty()) {
            m_view.SetFieldText(field.m_nId, value);
        }
    }
    // The row numbers follow the AddPopType order above; a type other than Minipop selects row 0,
    // "Full Pop".
    m_view.SelectPopType(m_configuration.GetPopType() == Minipop ? 1 : 0);
}

void CSettingsDlg::OnSettingsButton(int buttonId) {
    if (!m_bOpen) {
        return;
    }
    switch (buttonId) {
        case SettingsSave:
            Save();
            break;
        case SettingsCancel:
            Close();
            break;
        case SettingsHelp:
            m_opener.Open(m_strHelpFile);
            break;
        case SettingsSimulator:
            // The simulator opens over this dialog, which stays open under it.
            if (m_bSimulatorSwitch) {
                m_target.OnCommand(CmdSimulator, NotifyNone);
            }
            break;
        default:
            break;
    }
}

void CSettingsDlg::Save() {
    // A negative row means nothing is selected: the dialog closes with the configuration and the
    // settings file unchanged.
    if (const int popType = m_view.SelectedPopType(); popType >= 0) {
        // CMainDlg::Apply writes the configuration's pop type to the same setting, so without this
        // a later Apply would put the old type back.
        m_configuration.SetPopType(popType);
        // A failed write is not reported; the choice holds for this run.
        WriteSetting(m_ini, kPopTypeSetting, popType);
    }
    Close();
}

void CSettingsDlg::Close() {
    // Cleared first, so a press that arrives during CloseWindow is ignored.
    m_bOpen = false;
    m_view.CloseWindow();
}

}  // namespace kova
