// The desktop help-desk client's windows drawn by the program itself: where that client is a
// stand-in inside the program, this is the only way an agent sees its frame and form windows.
// The stand-in reports every change; a front end without windows sets no screen.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ports/remedy_user_windows.h"

namespace kova {

struct CRemedyFormWindowState {
    RemedyWindow m_hWindow = kNoRemedyWindow;
    std::string m_strTitle;  // "<form> - <mode>"
    // Field id and value, in the order they are shown; the entry id's field is not among them.
    std::vector<std::pair<std::string, std::string>> m_fields;
    std::string m_strEntryId;  // empty until the form shows a saved entry
    std::string m_strFocusField;

    friend bool operator==(const CRemedyFormWindowState&, const CRemedyFormWindowState&) = default;
};

struct CRemedyUserScreenState {
    RemedyWindow m_hFrame = kNoRemedyWindow;  // none while the desktop client does not run
    std::string m_strFrameTitle;
    std::vector<CRemedyFormWindowState> m_windows;  // in the order they were opened
    RemedyWindow m_hActive = kNoRemedyWindow;       // the active form window

    friend bool operator==(const CRemedyUserScreenState&, const CRemedyUserScreenState&) = default;
};

// Called with the desktop client's state locked, from whichever thread asked it: an
// implementation does not call back into it from inside these calls.
class IRemedyUserScreen {
  public:
    virtual ~IRemedyUserScreen() = default;
    // The windows' contents after each change: a form opened, loaded, written, saved, focused,
    // activated or closed.
    virtual void ShowState(const CRemedyUserScreenState& state) = 0;
    // The automation asked to show the frame or a form window (IRemedyForeground's commands:
    // restore a minimised window, or show it as it is).
    virtual void ShowWindow(RemedyWindow window, int showCommand) = 0;
    // The automation made the window the desktop's foreground window.
    virtual void SetForegroundWindow(RemedyWindow window) = 0;
};

}  // namespace kova
