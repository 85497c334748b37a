// The front ends this build has: the headless one always, the desktop one where the Qt adapter
// is built, loaded from its module only by a run that opens windows, and on Windows the Win32
// one.
#include "front_ends.h"

#include <cstdlib>

#include "adapters/headless/headless_console.h"
#include "adapters/remedy_standin/remedy_standin_state.h"
#include "headless_session.h"
#include "shell/main_dlg.h"
#ifdef KOVA_HAVE_DESKTOP
#include "desktop_module.h"
#include "platform/loadable_module.h"
#include "platform/system_facts.h"
#elif defined(_WIN32)
#include "win32_desktop_session.h"
#endif

namespace kova {
namespace {

#ifdef KOVA_HAVE_DESKTOP

// Whether a desktop is there to open windows on: $DISPLAY (X11) or $WAYLAND_DISPLAY is set.
bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

// The module's place relative to the program's folder is the same installed and in the build
// tree (KOVA_DESKTOP_MODULE: from the program folder to the module's file).
std::string DesktopModulePath() {
    const std::string program = ProgramPath();
    const std::size_t slash = program.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    return folder + "/" KOVA_DESKTOP_MODULE;
}

CClientFrontEnd DesktopFromModule(const CDesktopStart& start) {
    std::string error;
    std::shared_ptr<CLoadableModule> module = CLoadableModule::Load(DesktopModulePath(), error);
    const auto entry =
        module ? reinterpret_cast<DesktopEntry>(module->Symbol(kDesktopEntryName, error)) : nullptr;
    if (entry == nullptr) {
        return CClientFrontEnd{nullptr, "the desktop front end cannot be loaded (" + error +
                                            "); start it with --headless"};
    }
    CClientFrontEnd desktop;
    entry(start, desktop);
    if (!desktop.m_create) {
        return desktop;
    }
    // The session's code is the module's: the module is held as long as the front end.
    return CClientFrontEnd{[module, create = std::move(desktop.m_create)] { return create(); },
                           std::string()};
}

CClientFrontEnd DesktopWhereADisplayIs(int& argc, char** argv, RemedyStandinStart standinStart,
                                       const std::string& seedFile, const CBrowserChoice& browser) {
    if (!HasDisplay()) {
        return CClientFrontEnd{nullptr,
                               "no display to open the desktop front end on ($DISPLAY and "
                               "$WAYLAND_DISPLAY are not set); start it with --headless"};
    }
    return DesktopFromModule(CDesktopStart{argc, argv, standinStart, seedFile, browser});
}

#elif defined(_WIN32)

// Windows always has a desktop; the desktop help-desk client is the one registered for COM, so
// the in-process stand-in's options do not apply.
CClientFrontEnd DesktopWhereADisplayIs(int&, char**, RemedyStandinStart, const std::string&,
                                       const CBrowserChoice& browser) {
    return Win32DesktopFrontEnd(browser);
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
    // A mistake, --help and --version end before any front end runs: nothing is loaded for them.
    if (!commandLine.m_strError.empty() || commandLine.m_info != InfoOption::None) {
        return CClientFrontEnd{};
    }
    if (commandLine.m_bHeadless) {
        return HeadlessFrontEnd(standinStart, commandLine.m_strStandinSeed, commandLine.m_browser);
    }
    return DesktopWhereADisplayIs(argc, argv, standinStart, commandLine.m_strStandinSeed,
                                  commandLine.m_browser);
}

}  // namespace kova
