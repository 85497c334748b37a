// The headless simulator: its six fields as plain state, the console's typing and pressing,
// and the written form of the fields.
#include "adapters/headless/headless_simulator.h"
#include "foundation/ascii_text.h"
#include "foundation/line_text.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace kova {
namespace {

// Keeps the simulator's fields as an array of strings that the console types into and the view's
// owner reads back through FieldText. A typed name goes through FindField to a field id, which
// Slot turns into an array index; kFields gives the written order, which differs from the array's.
// The button target set by OpenWindow marks the dialog as open, and Type and Press fail without
// it.
struct Field {
    int m_nId;
    const char* m_szLabel;
    const char* m_szShort;
};
// In the dialog's order, top to bottom.
constexpr Field kFields[] = {
    {SimulatorCallerId, "Caller ID:", "caller"}, {SimulatorCalledId, "Called ID:", "called"},
    {SimulatorCallId, "Call ID:", "callid"},     {SimulatorUserData, "User data:", "userdata"},
    {SimulatorAgentId, "Agent ID:", "agent"},    {SimulatorDigits, "Collected digits:", "digits"},
};

// Lower case, one blank between words, without a trailing ":".
std::string TypedLabel(const std::string& label) {
    std::string typed;
    for (char c : label) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u) != 0) {
            // Blanks at the start are dropped and a run of them becomes one: "  Call   ID:" ends
            // up as "call id".
            if (!typed.empty() && typed.back() != ' ') {
                typed += ' ';
            }
            continue;
        }
        typed += LowerAscii(c);
    }
    // A loop, since blanks and colons can alternate at the end: "call id :" loses the colon, then
    // the blank.
    while (!typed.empty() && (typed.back() == ' ' || typed.back() == ':')) {
        typed.pop_back();
    }
    return typed;
}

int Slot(int fieldId) {
    // Relies on the ids being consecutive from SimulatorCallId to SimulatorDigits, at most as many
    // as m_fields has strings; SimulatorCallId gives slot 0. Other ids give -1, which callers must
    // test before indexing.
    return fieldId >= SimulatorCallId && fieldId <= SimulatorDigits ? fieldId - SimulatorCallId
                                                                    : -1;
}

}  // namespace

void CHeadlessSimulator::OpenWindow(ISimulatorButtons& buttons) {
    // Each opening starts with empty fields; closing leaves the texts in place, so FieldText still
    // returns them afterwards.
    std::fill(std::begin(m_fields), std::end(m_fields), std::string());
    m_pButtons = &buttons;
}

std::string CHeadlessSimulator::FieldText(int fieldId) const {
    const int slot = Slot(fieldId);
    return slot < 0 ? std::string() : m_fields[slot];
}

int CHeadlessSimulator::FindField(const std::string& typed) {
    const std::string wanted = TypedLabel(typed);
    for (const Field& field : kFields) {
        // Input of nothing but blanks and colons matches no field. Short names are compared as
        // they stand, so they must be lower case in the table; "Caller:" still finds "caller".
        if (!wanted.empty() &&
            (wanted == TypedLabel(field.m_szLabel) || wanted == field.m_szShort)) {
            return field.m_nId;
        }
    }
    return 0;
}

bool CHeadlessSimulator::Type(int fieldId, const std::string& text) {
    const int slot = Slot(fieldId);
    if (!IsOpen() || slot < 0) {
        return false;
    }
    m_fields[slot] = text;
    return true;
}

bool CHeadlessSimulator::Press(int buttonId) {
    // The press may close the dialog, which forgets the target.
    ISimulatorButtons* buttons = m_pButtons;
    if (buttons == nullptr) {
        return false;
    }
    buttons->OnSimulatorButton(buttonId);
    return true;
}

void CHeadlessSimulator::WriteControls(std::ostream& out) const {
    out << "Kova Simulator: " << (IsOpen() ? "open" : "closed") << '\n';
    if (IsOpen()) {
        for (const Field& field : kFields) {
            out << field.m_szLabel << ' ' << OneLineText(FieldText(field.m_nId)) << '\n';
        }
    }
    out << std::flush;
}

}  // namespace kova
