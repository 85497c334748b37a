// The phone views' fakes: fresh controls on opening, presses only into an open window.
#include "support/fake_phone_views.h"

namespace kova::test {

// Plays the softphone and simulator windows. Opening stores the presenter's button handler and
// clears the previous contents, and Press passes a button id to that handler until closing drops
// it. Open and focus counts carry over from one opening to the next.
void FakeSoftphoneView::OpenWindow(ISoftphoneButtons& buttons) {
    const int opened = m_nOpenCount + 1;
    const int focused = m_nFocusCount;
    *this = FakeSoftphoneView();
    // The assignment above zeroed the counters as well, so they are put back from the copies.
    m_nOpenCount = opened;
    m_nFocusCount = focused;
    m_strDial = "&Dial";
    m_pButtons = &buttons;
}

void FakeSoftphoneView::RemoveCallRow(int row) {
    if (row >= 0 && row < CallRowCount()) {
        m_rows.erase(m_rows.begin() + row);
        // The index is kept unless it falls off the end. With three rows and row 2 selected,
        // removing row 0 gives -1; with row 1 selected it stays 1 and now means the row that
        // followed.
        if (m_nSelected >= CallRowCount()) {
            m_nSelected = -1;
        }
    }
}

std::string FakeSoftphoneView::CallRowText(int row) const {
    return row >= 0 && row < CallRowCount() ? m_rows[static_cast<std::size_t>(row)] : std::string();
}

bool FakeSoftphoneView::Press(int buttonId) {
    ISoftphoneButtons* buttons = m_pButtons;
    if (buttons == nullptr) {
        return false;
    }
    // The handler may close the window during this call; the press still returns true.
    buttons->OnSoftphoneButton(buttonId);
    return true;
}

void FakeSimulatorView::OpenWindow(ISimulatorButtons& buttons) {
    ++m_nOpenCount;
    // Text typed before opening is lost, so a test types after it.
    m_fields.clear();
    m_pButtons = &buttons;
}

std::string FakeSimulatorView::FieldText(int fieldId) const {
    const auto found = m_fields.find(fieldId);
    return found == m_fields.end() ? std::string() : found->second;
}

bool FakeSimulatorView::Press(int buttonId) {
    ISimulatorButtons* buttons = m_pButtons;
    if (buttons == nullptr) {
        return false;
    }
    buttons->OnSimulatorButton(buttonId);
    return true;
}

}  // namespace kova::test
