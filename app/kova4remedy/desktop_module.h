// The desktop front end's module, kova4remedy-desktop.so: Qt and every window live in it, so
// that a run without windows never loads them. The program finds the one entry point below by
// name; both sides are built from this header in the same build.
#pragma once

#include <string>

#include "adapters/remedy_standin/remedy_standin_state.h"
#include "shell/client_main.h"
#include "shell/command_line.h"

namespace kova {

// What the desktop front end is built from. argc and argv are main's: Qt keeps referring to
// them.
struct CDesktopStart {
    int& m_argc;
    char** m_argv;
    RemedyStandinStart m_standinStart;
    std::string m_strSeedFile;
    CBrowserChoice m_browser;
};

inline constexpr const char* kDesktopEntryName = "kova4remedy_desktop_front_end";
using DesktopEntry = void (*)(const CDesktopStart& start, CClientFrontEnd& frontEnd);

}  // namespace kova

// Sets frontEnd to the desktop front end built from start.
extern "C" void kova4remedy_desktop_front_end(const kova::CDesktopStart& start,
                                              kova::CClientFrontEnd& frontEnd);
