// The headless softphone: its controls as plain state, the console's typing and pressing, and
// the written form of what the window shows.
#include "adapters/headless/headless_softphone.h"
#include "foundation/ascii_text.h"
#include "foundation/line_text.h"

#include <cctype>
#include <utility>

namespace kova {
namespace {

// Holds the softphone window as plain state: its owner sets texts and call rows through the view,
// and the console types, selects rows and presses buttons. FindButton turns a typed label into the
// id that Press hands to the button target. That target also marks the window as open; the agent's
// actions are refused without it, while the view's setters work regardless. WriteControls prints
// the state, with the call rows last.
struct Button {
    int m_nId;
    const char* m_szLabel;  // nullptr: the Dial/Hangup button, whose label changes
};
// Searched from the top, so the Dial/Hangup button wins if its current label equals that of
// another button.
constexpr Button kButtons[] = {
    {SoftphoneDial, nullptr},
    {SoftphoneAnswer, "&Answer"},
    {SoftphoneInitiateTransfer, "Initiate XFer"},
    {SoftphoneCompleteTransfer, "Complete XFer"},
    {SoftphoneInitiateConference, "Initiate Conf"},
    {SoftphoneCompleteConference, "Complete Conf"},
    {SoftphoneForward, "Forward"},
    {SoftphoneCancelForward, "Cancel Fwd"},
    {SoftphoneClose, "&Close"},
};

// A label as it is typed: without "&", lower case, one blank between words.
std::string TypedLabel(const std::string& label) {
    // For example "  Cancel   &Fwd " becomes "cancel fwd"; table labels and typed text both pass
    // through here, so they compare equal.
    std::string typed;
    for (char c : label) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '&') {
            continue;
        }
        if (std::isspace(u) != 0) {
            if (!typed.empty() && typed.back() != ' ') {
                typed += ' ';
            }
            continue;
        }
        typed += LowerAscii(c);
    }
    // One test is enough: the loop above never leaves two blanks in a row.
    if (!typed.empty() && typed.back() == ' ') {
        typed.pop_back();
    }
    return typed;
}

}  // namespace

void CHeadlessSoftphone::OpenWindow(ISoftphoneButtons& buttons) {
    *this = CHeadlessSoftphone();
    // Must follow the reset above, which clears the pointer along with the texts, rows, selection
    // and focus count.
    m_pButtons = &buttons;
}

void CHeadlessSoftphone::CloseWindow() {
    // Texts, rows and selection outlive the closing and can still be read; the next OpenWindow
    // drops them.
    m_pButtons = nullptr;
    m_bTopmost = false;
}

void CHeadlessSoftphone::AddCallRow(const std::string& text) {
    m_rows.push_back(text);
}

void CHeadlessSoftphone::RemoveCallRow(int row) {
    // Checked first, because erasing outside the vector is undefined; such a row is ignored.
    if (row < 0 || row >= CallRowCount()) {
        return;
    }
    m_rows.erase(m_rows.begin() + row);
    // The list box keeps the selection on the same entry; removing it selects none.
    if (m_nSelected == row) {
        m_nSelected = -1;
    } else if (m_nSelected > row) {
        // The rows below move up by one: with row 2 selected, removing row 0 leaves the same entry
        // selected as row 1. A selection above the removed row, or -1, stays as it is.
        --m_nSelected;
    }
}

std::string CHeadlessSoftphone::CallRowText(int row) const {
    return row >= 0 && row < CallRowCount() ? m_rows[static_cast<std::size_t>(row)] : std::string();
}

bool CHeadlessSoftphone::TypeDestination(const std::string& text) {
    if (!IsOpen()) {
        return false;
    }
    m_strDestination = text;
    // Typing replaces the text, so the mark left by SelectDestination goes; SetDestinationText
    // leaves it alone.
    m_bDestinationSelected = false;
    return true;
}

bool CHeadlessSoftphone::TypeUserData(const std::string& text) {
    if (!IsOpen()) {
        return false;
    }
    m_strUserData = text;
    return true;
}

bool CHeadlessSoftphone::SelectCallRow(int row) {
    if (!IsOpen()) {
        return false;
    }
    // A row outside the list still counts as a successful action: it clears the selection and
    // returns true.
    m_nSelected = row >= 0 && row < CallRowCount() ? row : -1;
    return true;
}

int CHeadlessSoftphone::FindButton(const std::string& typed) const {
    const std::string wanted = TypedLabel(typed);
    for (const Button& button : kButtons) {
        // The label is taken at the time of the search, so after SetDialText("&Hangup") the button
        // is found as "hangup" and no longer as "dial".
        const std::string label = button.m_szLabel != nullptr ? button.m_szLabel : m_strDial;
        // An empty input must not match a button whose label is empty, which the Dial label can
        // be.
        if (!wanted.empty() && TypedLabel(label) == wanted) {
            return button.m_nId;
        }
    }
    return 0;
}

bool CHeadlessSoftphone::Press(int buttonId) {
    // The press may close the window, which forgets the target.
    ISoftphoneButtons* buttons = m_pButtons;
    if (buttons == nullptr) {
        return false;
    }
    buttons->OnSoftphoneButton(buttonId);
    return true;
}

void CHeadlessSoftphone::WriteControls(std::ostream& out) const {
    out << "Softphone: " << (IsOpen() ? "open" : "closed") << '\n';
    if (IsOpen()) {
        out << "Destination number: " << OneLineText(m_strDestination) << '\n'
            << "Optional user data to attach to call: " << OneLineText(m_strUserData) << '\n'
            << "Dial: " << OneLineText(m_strDial) << '\n'
            << "Status: " << OneLineText(m_strStatus) << '\n'
            << "User data: " << OneLineText(m_strUserDataLine) << '\n'
            << "Calls: " << m_rows.size() << '\n';
        for (int row = 0; row < CallRowCount(); ++row) {
            // At most one row carries the star; with -1 selected none does.
            out << "Call: " << (row == m_nSelected ? "[*] " : "[ ] ")
                << OneLineText(m_rows[static_cast<std::size_t>(row)]) << '\n';
        }
    }
    out << std::flush;
}

}  // namespace kova
