// The port of the About box: the program's icon, the product text, a link and the buttons
// "&View Log" and "&Close" (the default), which come back through IAboutButtons with a click on
// the link while it is open. How the link is drawn (colours, cursor, tool tip) is the view's.
// Main thread only.
#pragma once

#include <string>

namespace kova {

enum AboutControl : int {
    AboutClose = 1,
    AboutLink = 1012,
    AboutViewLog = 1029,
    AboutProductStatic = 1033,
};

class IAboutButtons {
  public:
    virtual ~IAboutButtons() = default;
    virtual void OnAboutButton(int controlId) = 0;
};

class IAboutView {
  public:
    virtual ~IAboutView() = default;
    // Shows a fresh box, centred over its owner, with the link not yet visited. Presses go to
    // buttons until CloseWindow.
    virtual void OpenWindow(IAboutButtons& buttons, const std::string& productText,
                            const std::string& linkAddress) = 0;
    // Drawn in the visited colour from now on.
    virtual void SetLinkVisited() = 0;
    virtual void CloseWindow() = 0;
};

}  // namespace kova
