// The headless settings dialog: its controls as plain state, the console's choosing and
// pressing, and the written form of the controls.
#include "adapters/headless/headless_settings.h"

#include "foundation/ascii_text.h"
#include "foundation/line_text.h"

namespace kova {
namespace {

// Holds the settings dialog as plain state between two users: the view's owner opens it, fills the
// list and fields and shows it, while the console chooses an entry and presses buttons. The button
// target doubles as the open flag, so presses and choices are refused once CloseWindow has cleared
// it. Showing and closing write the controls to the announce stream when one was given.
struct Label {
    int m_nId;
    const char* m_szLabel;
};
// The read-only fields in the dialog's order, top to bottom.
constexpr Label kFieldLabels[] = {
    {SettingsRemedyServer, "Remedy Server Name"},
    {SettingsFormName, "Remedy Form Name"},
    {SettingsCallerId, "Caller ID"},
    {SettingsCalledId, "Called ID"},
    {SettingsCallId, "Call ID"},
    {SettingsRingingTimestamp, "Ringing Timestamp"},
    {SettingsConnectedTimestamp, "Connected Timestamp"},
    {SettingsDisconnectedTimestamp, "Disconnected Timestamp"},
    {SettingsFocusField, "Focus Field"},
    {SettingsUserData, "User data"},
};

}  // namespace

void CHeadlessSettings::OpenWindow(ISettingsButtons& buttons) {
    // Clears what an earlier opening left, so entries, selection and fields must be set after this
    // call, not before it.
    m_popTypes.clear();
    m_nSelected = -1;
    m_fields.clear();
    m_bSimulatorEnabled = false;
    m_pButtons = &buttons;
}

void CHeadlessSettings::ShowWindow() {
    if (m_pAnnounce != nullptr) {
        // Writes the state of this moment: a field set later shows up in the next writing.
        WriteControls(*m_pAnnounce);
    }
}

void CHeadlessSettings::CloseWindow() {
    // Read before the pointer is cleared: the closing is then written as "closed", and closing
    // twice writes once.
    const bool wasOpen = IsOpen();
    m_pButtons = nullptr;
    if (wasOpen && m_pAnnounce != nullptr) {
        WriteControls(*m_pAnnounce);
    }
}

void CHeadlessSettings::SelectPopType(int index) {
    // With three entries, 2 is kept while 3 or -1 selects none; entries must therefore be added
    // before one is selected.
    m_nSelected = index >= 0 && index < static_cast<int>(m_popTypes.size()) ? index : -1;
}

bool CHeadlessSettings::ChoosePopType(const std::string& typed) {
    if (!IsOpen()) {
        return false;
    }
    const std::string wanted = LowerAsciiText(typed);
    for (std::size_t index = 0; index < m_popTypes.size(); ++index) {
        // Both sides are lowered; of two equal entries the first wins, and without a match the
        // earlier selection stays.
        if (LowerAsciiText(m_popTypes[index]) == wanted) {
            m_nSelected = static_cast<int>(index);
            return true;
        }
    }
    return false;
}

bool CHeadlessSettings::Press(int buttonId) {
    ISettingsButtons* buttons = m_pButtons;
    if (buttons == nullptr || (buttonId == SettingsSimulator && !m_bSimulatorEnabled)) {
        return false;
    }
    buttons->OnSettingsButton(buttonId);
    return true;
}

void CHeadlessSettings::WriteControls(std::ostream& out) const {
    out << "Kova for Remedy Settings: " << (IsOpen() ? "open" : "closed") << '\n';
    if (IsOpen()) {
        const bool chosen = m_nSelected >= 0 && m_nSelected < static_cast<int>(m_popTypes.size());
        out << "Screen Pop Type: "
            << OneLineText(chosen ? m_popTypes[static_cast<std::size_t>(m_nSelected)]
                                  : std::string())
            << '\n';
        for (const Label& field : kFieldLabels) {
            // find, because operator[] would insert an entry and cannot be used in a const method;
            // an unset field is written with an empty value.
            const auto found = m_fields.find(field.m_nId);
            out << field.m_szLabel << ": "
                << OneLineText(found != m_fields.end() ? found->second : std::string()) << '\n';
        }
        out << "Simulator: " << (m_bSimulatorEnabled ? "enabled" : "disabled") << '\n';
    }
    out << std::flush;
}

}  // namespace kova
