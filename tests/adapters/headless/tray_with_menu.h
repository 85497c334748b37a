// A headless tray holding the menu the client sets on it, for the console tests that type the
// menu's items.
#pragma once

#include "adapters/headless/headless_ui.h"
#include "ports/commands.h"

namespace kova::test {

class TrayWithMenu : public CHeadlessTrayIcon {
  public:
    TrayWithMenu() {
        SetMenu({{CmdSelectExtension, "Select &Extension"},
                 {CmdSoftphone, "&Softphone..."},
                 {CmdOpen, "&Open..."},
                 {CmdChangeUser, "Change User"},
                 {CmdExit, "E&xit"},
                 {CmdAbout, "About..."}},
                0);
    }
};

}  // namespace kova::test
