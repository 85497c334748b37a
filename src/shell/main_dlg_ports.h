// What the composition root hands the main window: the link, the main loop, the user-interface
// ports, the run-time state and the pops and queue it drives. All of it outlives the main
// window.
#pragma once

#include "link/cti_link.h"
#include "ports/main_loop.h"
#include "shell/client_state.h"
#include "shell/front_end_ports.h"
#include "telephony/command_queue_timer.h"
#include "telephony/pop_targets.h"

namespace kova {

struct CMainDlgPorts {
    ICtiLink& m_link;
    IMainLoop& m_mainLoop;
    CUserInterfacePorts m_ui;
    CClientState& m_state;
    IRemedyPop& m_remedyPop;
    IWebPop& m_webPop;
    IPopWindow& m_popWindow;
    ICommandQueueTimer& m_commandQueue;
    // The command line ended in "sim": the settings dialog's "&Simulator" may be pressed.
    bool m_bSimulator = false;
    // Another program told of the extension's calls; may be absent.
    ICallEventListener* m_pCallEvents = nullptr;
};

}  // namespace kova
