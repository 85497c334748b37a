// CClientRoot: the one place the client is put together. It builds the run-time state first,
// then the command queue, the pops and the main window, each given what it needs when it is
// constructed, over the ports a front end hands in.
#pragma once

#include "link/cti_link.h"
#include "pop/remedy_pop.h"
#include "pop/web_pop.h"
#include "shell/client_state.h"
#include "shell/front_end_ports.h"
#include "shell/main_dlg.h"
#include "shell/pop_wnd.h"
#include "telephony/command_queue.h"

namespace kova {

// Main thread only. The link and the ports outlive it.
class CClientRoot {
  public:
    // simulator: the command line ended in "sim".
    CClientRoot(ICtiLink& link, const CFrontEndPorts& ports, bool simulator);
    CClientRoot(const CClientRoot&) = delete;
    CClientRoot& operator=(const CClientRoot&) = delete;

    CMainDlg& MainWindow() { return m_mainWindow; }
    CCommandQueue& CommandQueue() { return m_commandQueue; }

  private:
    // In the order of construction: every part below acts on the state, the main window on
    // every part.
    CClientState m_state;
    CCommandQueue m_commandQueue;
    CRemedyPop m_remedyPop;
    CWebPop m_webPop;
    CPopWnd m_popWnd;
    CMainDlg m_mainWindow;
};

}  // namespace kova
