// Dialling a destination that comes from outside the softphone window: at once, or at
// start-up once the agent has registered the extension.
#include <utility>

#include "shell/main_dlg.h"

namespace kova {

void CMainDlg::DialDestination(const std::string& destination) {
    // A later dial replaces one still waiting for the registration.
    m_strDialOnRegistration.clear();
    m_softphone.DialDestination(destination);
}

void CMainDlg::DialWhenRegistered(const std::string& destination) {
    if (m_line.IsConnected() && !m_line.IsRegistered()) {
        m_softphone.ShowDestination(destination);
        m_strDialOnRegistration = destination;
        return;
    }
    DialDestination(destination);
}

void CMainDlg::OnSelectExtension() {
    const bool wasRegistered = m_line.IsRegistered();
    m_connection.OnLogonOff();
    // A nested "Select &Extension" (its dialog still open) or a log-off leaves the dial waiting.
    if (!m_strDialOnRegistration.empty() && !wasRegistered && m_line.IsRegistered()) {
        DialDestination(std::exchange(m_strDialOnRegistration, std::string()));
    }
}

}  // namespace kova
