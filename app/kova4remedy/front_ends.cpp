// The front ends this build has: the headless one always, the desktop one where the Qt adapter
// is built.
#include "front_ends.h"

#include "adapters/headless/headless_console.h"
#include "adapters/remedy_standin/remedy_standin_state.h"
#include "headless_session.h"
#include "shell/main_dlg.h"
#ifdef KOVA_HAVE_DESKTOP
#include "desktop_session.h"
#endif

namespace kova {
namespace {

#ifdef KOVA_HAVE_DESKTOP

CClientFrontEnd DesktopWhereADisplayIs(int& argc, char** argv, RemedyStandinStart standinStart,
                                       const std::string& seedFile, const CBrowserChoice& browser) {
    if (!HasDisplay()) {
        return CClientFrontEnd{nullptr,
                               "no display to open the desktop front end on ($DISPLAY and "
                               "$WAYLAND_DISPLAY are not set); start it with --headless"};
    }
    return DesktopFrontEnd(argc, argv, standinStart, seedFile, browser);
}

#else

CClientFrontEnd DesktopWhereADisplayIs(int&, char**, RemedyStandinStart, const std::string&,
                                       const CBrowserChoice&) {
    return CClientFrontEnd{
        nullptr, "there is no desktop front end in this build yet; start it with --headless"};
}

#endif

}  // namespace

std::string ProgramUsage() {
    return CommandLineUsage(StandinStartNames(), CHeadlessConsole::HelpText(TrayMenuItems()));
}

CClientFrontEnd PickFrontEnd(const CCommandLine& commandLine, int& argc, char** argv) {
    const RemedyStandinStart standinStart = ParseStandinStart(commandLine.m_strStandinStart)
                                                .value_or(RemedyStandinStart::RunningLoggedIn);
    if (commandLine.m_bHeadless) {
        return HeadlessFrontEnd(standinStart, commandLine.m_strStandinSeed, commandLine.m_browser);
    }
    return DesktopWhereADisplayIs(argc, argv, standinStart, commandLine.m_strStandinSeed,
                                  commandLine.m_browser);
}

}  // namespace kova
