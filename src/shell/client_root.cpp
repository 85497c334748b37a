// CClientRoot's wiring: which port and which piece of state each part is handed.
#include "shell/client_root.h"

namespace kova {

CClientRoot::CClientRoot(ICtiLink& link, const CFrontEndPorts& ports, bool simulator)
    : m_state(ports.m_ui.m_tray),
      // The poll requests for the extension the main window registered.
      m_commandQueue(link, m_state.m_line),
      m_remedyPop(ports.m_pops.m_remedyUser, ports.m_pops.m_notices, ports.m_mainLoop,
                  ports.m_pops.m_loginDialog, m_state.m_popConfiguration, m_state.m_line,
                  m_state.m_callList),
      m_webPop(CWebPopPorts{ports.m_pops.m_browser, ports.m_mainLoop, ports.m_pops.m_loginDialog,
                            m_state.m_popConfiguration, m_state.m_line,
                            ports.m_pops.m_browserLaunch}),
      m_popWnd(ports.m_mainLoop, ports.m_pops.m_minipopView, m_remedyPop, m_state.m_line),
      m_mainWindow(CMainDlgPorts{link, ports.m_mainLoop, ports.m_ui, m_state, m_remedyPop, m_webPop,
                                 m_popWnd, m_commandQueue, simulator, ports.m_pCallEvents}) {}

}  // namespace kova
