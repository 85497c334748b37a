// The minipop commands of the headless console: one word, compared without regard to case.
#include "adapters/headless/headless_minipop_commands.h"

#include "foundation/ascii_text.h"

namespace kova {

void CHeadlessMinipopCommands::Minipop(const std::string& argument) {
    if (m_pMinipop == nullptr) {
        Mistake("minipop: there is no minipop in this front end");
        return;
    }
    // Only this copy is lowered; the message for an unknown command quotes the argument as it was
    // typed.
    const std::string word = LowerAsciiText(argument);
    // Answered before any click, and without asking whether the window is open: a closed minipop
    // is written as "closed".
    if (word == "show") {
        m_pMinipop->WriteControls(m_out);
        return;
    }
    // Other words, an empty one included, must be turned away here, because the choice below takes
    // anything but "click" for a right click.
    if (word != "click" && word != "rightclick") {
        Mistake("minipop: unknown command \"" + argument + "\"; \"help\" lists the commands");
        return;
    }
    const bool clicked = word == "click" ? m_pMinipop->LeftClick() : m_pMinipop->RightClick();
    if (!clicked) {
        Mistake("minipop: the minipop is not shown");
    }
}

// These rows are plain text, so a word changed in Minipop has to be changed here too.
std::vector<std::pair<std::string, std::string>> CHeadlessMinipopCommands::HelpRows() {
    return {
        {"minipop show", "minipop: write whether it is shown and its text"},
        {"minipop click", "minipop: click it (pops the call it shows into Remedy User)"},
        {"minipop rightclick", "minipop: right-click it (closes it without a pop)"},
    };
}

}  // namespace kova
