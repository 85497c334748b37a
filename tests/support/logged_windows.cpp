// The stand-in windows' log lines and their closing at once.
#include "support/logged_windows.h"

#include "foundation/diagnostic_log.h"

namespace kova {

// Logs each window that is asked for and reports it closed through the button callbacks. The
// simulator and About views press their button inside OpenWindow, so the caller is called back
// before that returns; the settings view waits for ShowWindow.
void LogNotInThisBuild(const std::string& place, const std::string& window) {
    AppendLog(place + ". " + window + " is not available in this build");
}

void CLoggedSoftphoneView::LogAbsent() {
    LogNotInThisBuild("CMainDlg::OnSoftphone", "The softphone window");
}

void CLoggedSimulatorView::OpenWindow(ISimulatorButtons& buttons) {
    LogNotInThisBuild("CMainDlg::OnSimulator", "The call simulator");
    buttons.OnSimulatorButton(SimulatorClose);
}

void CLoggedSettingsView::OpenWindow(ISettingsButtons& buttons) {
    LogNotInThisBuild("CMainDlg::OnSettings", "The settings dialog");
    m_pButtons = &buttons;
}

void CLoggedSettingsView::ShowWindow() {
    // Null before OpenWindow and after CloseWindow; showing then presses nothing.
    if (m_pButtons != nullptr) {
        m_pButtons->OnSettingsButton(SettingsCancel);
    }
}

void CLoggedAboutView::OpenWindow(IAboutButtons& buttons, const std::string&, const std::string&) {
    LogNotInThisBuild("CMainDlg::OnAbout", "The About box");
    buttons.OnAboutButton(AboutClose);
}

}  // namespace kova
