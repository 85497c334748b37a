// The dialog commands of the headless console: a word (or two) naming what to press or choose.
#include "adapters/headless/headless_dialog_commands.h"

#include "foundation/ascii_text.h"
#include "foundation/wipe_secret.h"

#include <algorithm>
#include <utility>

namespace kova {
namespace {

// Turns the words after "settings", "about" and "login" into presses and choices on the dialogs.
// Settings and About take the same path: refuse a missing dialog, answer "show", refuse a closed
// dialog, then look the words up in a table and press the id found. Login differs: it needs no
// open dialog, because it stores an answer for a later one, and it keeps its argument's case.
// Mistakes go to the error stream, and the dialogs' own state decides what is open.
struct Press {
    const char* m_szWords;
    int m_nId;
};
// The words must be in lower case, as LowerWords gives them, and no id may be 0, which FindPress
// returns for no match.
constexpr Press kSettingsPresses[] = {{"save", SettingsSave},
                                      {"cancel", SettingsCancel},
                                      {"help", SettingsHelp},
                                      {"simulator", SettingsSimulator}};
constexpr Press kAboutPresses[] = {
    {"view log", AboutViewLog}, {"link", AboutLink}, {"close", AboutClose}};

// The id of the press the words name; 0 when none.
template <std::size_t N>
int FindPress(const Press (&presses)[N], const std::string& words) {
    const auto found = std::find_if(std::begin(presses), std::end(presses),
                                    [&](const Press& press) { return words == press.m_szWords; });
    return found != std::end(presses) ? found->m_nId : 0;
}

}  // namespace

void CHeadlessDialogCommands::Settings(const std::string& argument) {
    if (m_pSettings == nullptr) {
        Mistake("settings: there is no settings dialog in this front end");
        return;
    }
    CHeadlessSettings& settings = *m_pSettings;
    const std::string words = LowerWords(argument);
    // Answered before the open test, so that a closed dialog can be written too.
    if (words == "show") {
        settings.WriteControls(m_out);
        return;
    }
    if (!settings.IsOpen()) {
        Mistake("settings: the settings dialog is not open; \"press settings\" opens it");
        return;
    }
    // A prefix test: rfind with position 0 looks only at the start. The 8 is the length of
    // "poptype " with its blank, so "poptype full" leaves "full", which becomes "Full Pop". Any
    // other word goes on unchanged, and ChoosePopType decides whether it exists.
    if (words.rfind("poptype ", 0) == 0) {
        const std::string type = words.substr(8);
        const std::string text = type == "full" ? "Full Pop" : type;
        if (!settings.ChoosePopType(text)) {
            Mistake("settings poptype: expected full or minipop, not \"" + type + "\"");
        }
        return;
    }
    const int id = FindPress(kSettingsPresses, words);
    if (id == 0) {
        Mistake("settings: expected poptype, save, cancel, help, simulator or show, not \"" +
                argument + "\"");
    } else if (!settings.Press(id)) {
        // The dialog is known to be open here, so a refused press, whichever id it had, is
        // reported as the disabled simulator button.
        Mistake("settings simulator: \"&Simulator\" is disabled without the sim switch");
    }
}

void CHeadlessDialogCommands::About(const std::string& argument) {
    if (m_pAbout == nullptr) {
        Mistake("about: there is no About box in this front end");
        return;
    }
    CHeadlessAbout& about = *m_pAbout;
    const std::string words = LowerWords(argument);
    if (words == "show") {
        about.WriteControls(m_out);
        return;
    }
    if (!about.IsOpen()) {
        Mistake("about: the About box is not open; \"About\" opens it");
        return;
    }
    const int id = FindPress(kAboutPresses, words);
    if (id == 0) {
        Mistake("about: expected view log, link, close or show, not \"" + argument + "\"");
        return;
    }
    // The result is not needed: Press returns false only for a closed box, and that was ruled out
    // above.
    about.Press(id);
}

void CHeadlessDialogCommands::Login(const std::string& argument) {
    if (m_pLoginDialog == nullptr) {
        Mistake("login: there is no login dialog in this front end");
        return;
    }
    // Splits at the first run of blanks and keeps later ones: "agent7  my pass" gives the user
    // "agent7" and the password "my pass". A user name alone is accepted with an empty password.
    const auto userEnd = std::find_if(argument.begin(), argument.end(), IsLineBlank);
    std::string user(argument.begin(), userEnd);
    if (user.empty()) {
        // Unlike the other mistakes, this one does not repeat the argument, which may hold a
        // password.
        Mistake("login: expected a user name and a password (login <user> <password>)");
        return;
    }
    const auto passwordBegin = std::find_if_not(userEnd, argument.end(), IsLineBlank);
    CUserLogin login{std::move(user), std::string(passwordBegin, argument.end())};
    m_pLoginDialog->AnswerUserLogin(login);
    // Has to stay after AnswerUserLogin, which is given the password in this object.
    WipeSecret(login.m_strPassword);
}

std::vector<std::pair<std::string, std::string>> CHeadlessDialogCommands::HelpRows() {
    return {
        {"settings poptype full|minipop", "choose \"Screen Pop Type\" in the settings dialog"},
        {"settings save", "press Save (stores the pop type) and close the settings dialog"},
        {"settings cancel", "close the settings dialog, changing nothing"},
        {"settings help", "press \"Help\" (opens the help page)"},
        {"settings simulator", "press \"Simulator\" (only with the sim switch)"},
        {"settings show", "write the settings dialog's controls"},
        {"about view log", "press \"View Log\" in the About box (opens the log)"},
        {"about link", "click the About box's link"},
        {"about close", "press \"Close\" in the About box"},
        {"about show", "write the About box"},
        {"login <user> <password>",
         "the next \"Login - A R System User\" logs in with them (the password is never shown)"},
    };
}

}  // namespace kova
