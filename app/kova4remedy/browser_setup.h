// The browser of the web pop as both front ends start it: the program and how it runs, from
// the command line, and its own profile folder inside the data folder.
#pragma once

#include <memory>
#include <string>

#include "ports/browser.h"
#include "ports/main_loop.h"
#include "shell/command_line.h"

namespace kova {

// How the web pop starts the browser: its profile folder is "browser" in the data folder.
CBrowserLaunch BrowserLaunchOf(const CBrowserChoice& choice);

// The session's browser; it closes when this is destroyed (its command pipe ends).
class CSessionBrowser {
  public:
    explicit CSessionBrowser(IMainLoop& mainLoop);
    ~CSessionBrowser();
    CSessionBrowser(const CSessionBrowser&) = delete;
    CSessionBrowser& operator=(const CSessionBrowser&) = delete;

    CBrowserPorts Ports();

  private:
    struct CImpl;
    std::unique_ptr<CImpl> m_impl;
};

}  // namespace kova
