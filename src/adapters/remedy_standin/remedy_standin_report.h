// What the desktop-client stand-in was asked to do, one event per effective request, in order:
// log-ins, forms opened and loaded, fields written, saves, activations and closes.
#pragma once

#include <string>

#include "ports/remedy_user_windows.h"

namespace kova {

struct CStandinEvent {
    // "login", "login refused", "open", "load", "write", "focus", "save new",
    // "save new without id", "save changes", "query", "bring forward", "activate", "destroy",
    // "close", "close refused", "foreground", "show".
    std::string m_strWhat;
    std::string m_strForm;    // the form's name, empty for requests without a form
    std::string m_strWindow;  // the form window's title at that moment
    RemedyWindow m_hWindow = kNoRemedyWindow;
    std::string m_strField;  // field id of "write" and "focus"
    // The value written, the entry id saved or loaded, the qualification asked, the user who
    // logged in, the show command; never a password.
    std::string m_strValue;

    friend bool operator==(const CStandinEvent&, const CStandinEvent&) = default;
};

// One readable line: what, the window's title in quotes, the field, " = " and the value.
std::string FormatStandinEvent(const CStandinEvent& event);

}  // namespace kova
