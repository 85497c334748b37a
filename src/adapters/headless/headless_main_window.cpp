// The headless main window: plain state, and its controls written as "label: value" lines.
#include "adapters/headless/headless_main_window.h"
#include "foundation/line_text.h"

#include <array>

namespace kova {
namespace {

// The position of a name is the selection number that the Select methods take, and the length of
// the array is the limit InRange checks against. Reordering the names changes what a stored number
// prints as, and adding one widens the accepted range.
constexpr std::array<const char*, 5> kPlacements = {"Top Left", "Top Right", "Middle",
                                                    "Bottom Left", "Bottom Right"};
constexpr std::array<const char*, 2> kLoggingLevels = {"Minimal", "Full"};
constexpr std::array<const char*, 2> kClientTypes = {"Thick", "Thin"};

// The array is passed only so that N is deduced from it. With the two names of kClientTypes, 0 and
// 1 come back unchanged, while 2 and -3 both become -1.
template <std::size_t N>
int InRange(int index, const std::array<const char*, N>&) {
    return index >= 0 && index < static_cast<int>(N) ? index : -1;
}

template <std::size_t N>
std::string Choice(int index, const std::array<const char*, N>& names) {
    // The range check comes before the lookup because -1 is the normal value for nothing selected
    // and would index outside the array.
    return InRange(index, names) < 0 ? "none" : names[static_cast<std::size_t>(index)];
}

}  // namespace

// The pointer goes into m_rows, so it holds only until ClearDevices or AddDevice changes the
// vector; callers use it at once and do not keep it.
const CHeadlessMainWindow::Row* CHeadlessMainWindow::RowAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        return nullptr;
    }
    return &m_rows[static_cast<std::size_t>(row)];
}

void CHeadlessMainWindow::ClearDevices() {
    m_rows.clear();
}

void CHeadlessMainWindow::AddDevice(const std::string& text) {
    // A text that is already listed gets a second row of its own, and FindDevice then finds the
    // earlier one.
    m_rows.push_back(Row{text, false, ""});
}

int CHeadlessMainWindow::DeviceCount() const {
    return static_cast<int>(m_rows.size());
}

std::string CHeadlessMainWindow::DeviceText(int row) const {
    const Row* found = RowAt(row);
    return found ? found->m_strText : std::string();
}

bool CHeadlessMainWindow::IsDeviceChecked(int row) const {
    const Row* found = RowAt(row);
    return found && found->m_bChecked;
}

void CHeadlessMainWindow::SetDeviceChecked(int row, bool checked) {
    // RowAt hands out a const row, so here it serves as the bounds check and the write goes
    // through m_rows.
    if (RowAt(row) != nullptr) {
        m_rows[static_cast<std::size_t>(row)].m_bChecked = checked;
    }
}

void CHeadlessMainWindow::SetDeviceStatus(int row, const std::string& status) {
    if (RowAt(row) != nullptr) {
        m_rows[static_cast<std::size_t>(row)].m_strStatus = status;
    }
}

std::string CHeadlessMainWindow::DeviceStatus(int row) const {
    const Row* found = RowAt(row);
    return found ? found->m_strStatus : std::string();
}

int CHeadlessMainWindow::FindDevice(const std::string& text) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].m_strText == text) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void CHeadlessMainWindow::SelectPlacement(int placement) {
    // A number outside the list replaces the earlier selection instead of leaving it: 4 selects
    // "Bottom Right", 5 leaves nothing selected.
    m_nPlacement = InRange(placement, kPlacements);
}

void CHeadlessMainWindow::SelectLoggingLevel(int level) {
    m_nLoggingLevel = InRange(level, kLoggingLevels);
}

void CHeadlessMainWindow::SelectClientType(int clientType) {
    m_nClientType = InRange(clientType, kClientTypes);
}

void CHeadlessMainWindow::ShowWindow() {
    // Set before the controls are written, so that their last line reads "Visible: yes".
    m_bVisible = true;
    WriteControls(m_out);
}

void CHeadlessMainWindow::WriteControls(std::ostream& out) const {
    out << "Telephony Devices: " << m_rows.size() << '\n';
    for (const Row& row : m_rows) {
        // Device texts and statuses are free text, so they pass through OneLineText to keep one
        // row on one line; the names from the choice arrays are fixed and are written directly.
        out << "Telephony Device: " << (row.m_bChecked ? "[x] " : "[ ] ")
            << OneLineText(row.m_strText) << " | Status: " << OneLineText(row.m_strStatus) << '\n';
    }
    out << "Dial Window Placement: " << Choice(m_nPlacement, kPlacements) << '\n'
        << "Kova Server Hostname / IP address: " << OneLineText(m_strHost) << '\n'
        << "Port: " << OneLineText(m_strPort) << '\n'
        << "Connect: " << OneLineText(m_strConnect) << '\n'
        << "Logging Level: " << Choice(m_nLoggingLevel, kLoggingLevels) << '\n'
        << "Remedy Client Type: " << Choice(m_nClientType, kClientTypes)
        << (m_bClientTypeEnabled ? "" : " (disabled)") << '\n'
        << "Visible: " << (m_bVisible ? "yes" : "no") << '\n'
        << std::flush;
}

}  // namespace kova
