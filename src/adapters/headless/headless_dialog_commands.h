// CHeadlessDialogCommands: the console's "settings" and "about" commands, which choose in and
// press "Kova for Remedy Settings" and the About box as an agent would, and "login", which
// types the answer to the next "Login - A R System User" in advance.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "adapters/headless/headless_about.h"
#include "adapters/headless/headless_settings.h"
#include "adapters/headless/headless_ui.h"

namespace kova {

// Main thread only. Without a dialog its commands are refused with one line on err.
class CHeadlessDialogCommands {
  public:
    CHeadlessDialogCommands(CHeadlessSettings* settings, CHeadlessAbout* about,
                            CHeadlessDialogs* loginDialog, std::ostream& out, std::ostream& err)
        : m_pSettings(settings),
          m_pAbout(about),
          m_pLoginDialog(loginDialog),
          m_out(out),
          m_err(err) {}

    // argument is the rest of the line after "settings", "about" or "login", trimmed.
    void Settings(const std::string& argument);
    void About(const std::string& argument);
    // "<user> <password>": the user name is the first word, the password the rest. Neither a
    // mistake nor anything else written shows the password.
    void Login(const std::string& argument);

    // (usage, what it does) for the console's help.
    static std::vector<std::pair<std::string, std::string>> HelpRows();

  private:
    void Mistake(const std::string& text) { m_err << text << '\n' << std::flush; }

    CHeadlessSettings* m_pSettings;
    CHeadlessAbout* m_pAbout;
    CHeadlessDialogs* m_pLoginDialog;
    std::ostream& m_out;
    std::ostream& m_err;
};

}  // namespace kova
