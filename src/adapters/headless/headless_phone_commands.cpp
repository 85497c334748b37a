// The phone commands of the headless console: a word naming what to do, then its text. Typed
// texts are taken as they are (bytes included); only the words are compared without case.
#include "adapters/headless/headless_phone_commands.h"

#include <algorithm>

#include "foundation/ascii_text.h"
#include "ports/simulator_view.h"

namespace kova {
namespace {

// The first word in lower case, and the rest of the text after the blanks that follow it.
std::pair<std::string, std::string> SplitWord(const std::string& text) {
    // "Dest 555 12" gives "dest" and "555 12": only the first run of blanks separates, and later
    // ones stay in the text. Without a blank both searches stop at the end and the text is empty.
    const auto end = std::find_if(text.begin(), text.end(), IsLineBlank);
    const auto rest = std::find_if_not(end, text.end(), IsLineBlank);
    return {LowerAsciiText(std::string(text.begin(), end)), std::string(rest, text.end())};
}

// Ties a typed word to the button id that is handed to the simulator's Press.
struct SimButton {
    const char* m_szWord;
    int m_nId;
};
constexpr SimButton kSimButtons[] = {{"ring", SimulatorRing},
                                     {"answer", SimulatorAnswer},
                                     {"hangup", SimulatorHangup},
                                     {"close", SimulatorClose}};

}  // namespace

void CHeadlessPhoneCommands::Phone(const std::string& argument) {
    if (m_pSoftphone == nullptr) {
        Mistake("phone: there is no softphone in this front end");
        return;
    }
    CHeadlessSoftphone& softphone = *m_pSoftphone;
    const auto [word, text] = SplitWord(argument);
    // Comes before the check for an open softphone, so the controls can be written while it is
    // closed too.
    if (word == "show") {
        softphone.WriteControls(m_out);
        return;
    }
    if (!softphone.IsOpen()) {
        Mistake("phone: the softphone is not open; \"Softphone\" opens it");
        return;
    }
    if (word == "dest") {
        softphone.TypeDestination(text);
    } else if (word == "data") {
        softphone.TypeUserData(text);
    } else if (word == "select") {
        // "none" is part of the text, not a command word, so it is compared with case: "None" is
        // looked up as the text of a row.
        if (text.empty() || text == "none") {
            softphone.SelectCallRow(-1);
            return;
        }
        // The first row whose text matches exactly is selected. The return inside the loop means
        // that reaching its end is the case of no match.
        for (int row = 0; row < softphone.CallRowCount(); ++row) {
            if (softphone.CallRowText(row) == text) {
                softphone.SelectCallRow(row);
                return;
            }
        }
        Mistake("phone: no call \"" + text + "\" in \"Calls\"");
    } else if (word == "press") {
        // FindButton answers 0 when no button fits, so 0 must not be passed on to Press.
        const int button = softphone.FindButton(text);
        if (button == 0) {
            Mistake("phone: no button \"" + text + "\"");
            return;
        }
        softphone.Press(button);
    } else if (word == "close") {
        // Pressed by its id, so it does not depend on the text the button shows. Anything typed
        // after "close" is ignored.
        softphone.Press(SoftphoneClose);
    } else {
        Mistake("phone: unknown command \"" + argument + "\"; \"help\" lists the commands");
    }
}

void CHeadlessPhoneCommands::Sim(const std::string& argument) {
    if (m_pSimulator == nullptr) {
        Mistake("sim: there is no simulator in this front end");
        return;
    }
    // Checked before the command is even split, so without the switch "sim show" and "sim open"
    // are refused as well.
    if (!m_bSimulatorSwitch) {
        Mistake("sim: the simulator needs the sim switch (start the client with -sim last)");
        return;
    }
    CHeadlessSimulator& simulator = *m_pSimulator;
    const auto [word, text] = SplitWord(argument);
    // Must come before the check for an open simulator. Opening goes through the command target,
    // not through the simulator object.
    if (word == "open") {
        // As the settings dialog's "&Simulator" button does.
        m_target.OnCommand(CmdSimulator, NotifyNone);
        return;
    }
    if (word == "show") {
        simulator.WriteControls(m_out);
        return;
    }
    if (!simulator.IsOpen()) {
        Mistake("sim: \"Kova Simulator\" is not open; \"sim open\" opens it");
        return;
    }
    // A button word counts only when nothing follows it: "sim ring" presses the button, while "sim
    // ring 5" goes on to the field lookup below.
    for (const SimButton& button : kSimButtons) {
        if (word == button.m_szWord && text.empty()) {
            simulator.Press(button.m_nId);
            return;
        }
    }
    // FindField answers 0 for a word that names no field. A field word alone, such as "sim
    // caller", passes an empty text to Type.
    if (const int field = CHeadlessSimulator::FindField(word); field != 0) {
        simulator.Type(field, text);
        return;
    }
    Mistake("sim: unknown command \"" + argument + "\"; \"help\" lists the commands");
}

// The rows are written by hand and not built from kSimButtons or the words compared above, so a
// new or renamed command needs its row changed here as well.
std::vector<std::pair<std::string, std::string>> CHeadlessPhoneCommands::HelpRows() {
    return {
        {"phone dest <text>", "softphone: type into \"Destination number\""},
        {"phone data <text>", "softphone: type into \"Optional user data to attach to call\""},
        {"phone select <id>|none", "softphone: select the row of \"Calls\" showing the id"},
        {"phone press <button>",
         "softphone: press a button by the text it shows (Dial, Hangup, "
         "Answer, Initiate XFer, Cancel Fwd, Close and the others)"},
        {"phone close", "softphone: press Close"},
        {"phone show", "softphone: write its controls"},
        {"sim open", "open \"Kova Simulator\" (needs the sim switch, as every sim command)"},
        {"sim <field> <text>",
         "simulator: type into caller, called, callid, userdata, agent or digits"},
        {"sim ring|answer|hangup", "simulator: press Ring, Answer or Hangup"},
        {"sim close", "simulator: close it"},
        {"sim show", "simulator: write its fields"},
    };
}

}  // namespace kova
