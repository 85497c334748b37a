// CClientState: the client's run-time state, built before every part that acts on it: the
// settings file, the line state, the call list, the pop configuration and the tray's look.
#pragma once

#include "foundation/ini_file.h"
#include "pop/pop_configuration.h"
#include "ports/tray_icon.h"
#include "telephony/call_list.h"
#include "telephony/line_state.h"
#include "telephony/tray_state.h"

namespace kova {

struct CClientState {
    explicit CClientState(ITrayIcon& tray) : m_trayState(tray) {}
    CClientState(const CClientState&) = delete;
    CClientState& operator=(const CClientState&) = delete;

    CIniFile m_ini;
    CLineState m_line;
    CCallList m_callList;
    CPopConfiguration m_popConfiguration;
    CTrayState m_trayState;
};

}  // namespace kova
