// The desktop module's entry point: the program calls it once it knows it opens windows.
#include "desktop_module.h"

#include "desktop_session.h"

void kova4remedy_desktop_front_end(const kova::CDesktopStart& start,
                                   kova::CClientFrontEnd& frontEnd) {
    frontEnd = kova::DesktopFrontEnd(start.m_argc, start.m_argv, start.m_standinStart,
                                     start.m_strSeedFile, start.m_browser);
}
