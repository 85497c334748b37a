// The browser of the web pop as both front ends start it: the program and how it runs, from
// the command line, and its own profile folder inside the data folder.
#pragma once

#include <memory>
#include <string>

#include "ports/browser.h"
#include "ports/main_loop.h"

namespace kova {

struct CBrowserChoice {
    std::string m_strProgram = "chromium";  // --browser <program>: a path or a name on the PATH
    bool m_bHeadless = false;               // --browser-headless
};

// Reads --browser and --browser-headless; false with *error for a --browser without a program.
bool ParseBrowserChoice(int argc, char** argv, CBrowserChoice& choice, std::string* error);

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
