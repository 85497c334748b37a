// kova4remedy: picks the front end from the command line and runs the client on it: the
// desktop one where a display is there, the headless one with --headless.
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "adapters/remedy_standin/remedy_standin_state.h"
#include "browser_setup.h"
#include "headless_session.h"
#include "shell/command_line.h"
#ifdef KOVA_HAVE_DESKTOP
#include "desktop_session.h"
#endif
#include "shell/client_main.h"

int main(int argc, char** argv) {
    bool headless = false;
    kova::RemedyStandinStart standinStart = kova::RemedyStandinStart::RunningLoggedIn;
    std::string seedFile;
    for (int i = 1; i < argc; ++i) {
        headless = headless || std::strcmp(argv[i], "--headless") == 0;
        if (std::strcmp(argv[i], "--remedy") == 0) {
            const std::optional<kova::RemedyStandinStart> start =
                i + 1 < argc ? kova::ParseStandinStart(argv[i + 1]) : std::nullopt;
            if (!start) {
                std::cerr << "kova4remedy: --remedy takes one of " << kova::StandinStartNames()
                          << '\n';
                return 2;
            }
            standinStart = *start;
            ++i;
        } else if (std::strcmp(argv[i], "--remedy-seed") == 0 && i + 1 < argc) {
            seedFile = argv[++i];
        }
    }
    kova::CBrowserChoice browser;
    std::string browserError;
    if (!kova::ParseBrowserChoice(argc, argv, browser, &browserError)) {
        std::cerr << "kova4remedy: " << browserError << '\n';
        return 2;
    }
    kova::CClientFrontEnd frontEnd = kova::HeadlessFrontEnd(standinStart, seedFile, browser);
    frontEnd.m_strCommandHelp =
        "The desktop help-desk client is an in-process stand-in:\n"
        "  --remedy <state>  how it starts: " +
        kova::StandinStartNames() +
        "\n                    (default logged-in: pops work at once)\n"
        "  --remedy-seed <file>  entries it holds from the start, for caller lookups:\n"
        "                    \"[form]\" lines, each followed by \"field id=value\" lines\n\n"
        "The web pop (client type Thin) shows the form in Chromium, driven over a pipe:\n"
        "  --browser <program>  the browser to start (default chromium, looked up on the PATH)\n"
        "  --browser-headless   run it without a window (tests, unattended use)\n"
        "                    Its profile is the folder browser in the data folder; it closes\n"
        "                    when the client ends.\n\n" +
        frontEnd.m_strCommandHelp;
    // --help and --version need no display.
    if (!headless && kova::FindInfoOption(argc, argv).empty()) {
#ifdef KOVA_HAVE_DESKTOP
        if (!kova::HasDisplay()) {
            std::cerr << "kova4remedy: no display to open the desktop front end on ($DISPLAY and "
                         "$WAYLAND_DISPLAY are not set); start it with --headless\n";
            return 2;
        }
        frontEnd.m_create =
            kova::DesktopFrontEnd(argc, argv, standinStart, seedFile, browser).m_create;
#else
        frontEnd.m_create = nullptr;  // says that this build has no desktop front end
#endif
    }
    return kova::RunClient(argc, argv, frontEnd);
}
