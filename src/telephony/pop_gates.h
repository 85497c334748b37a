// What the event handling needs to know of the pop configuration to decide whether, and where,
// a call event is popped. Filled from the server's custom settings by the pop configuration.
#pragma once

#include <string>

namespace kova {

struct CPopGates {
    bool m_bPopOnAlerting = false;   // at least one pop option of ALERTING is set
    bool m_bPopOnAnswer = false;     // ... of CONNECTED
    bool m_bPopOnDrop = false;       // ... of CLEARED
    bool m_bPopOnDivert = false;     // ... of DIVERTED
    bool m_bPopOnInitiate = false;   // ... of INITIATED
    bool m_bPopInternal = false;     // "popinternal"
    bool m_bPopOutbound = false;     // "popoutbound"
    bool m_bAlertMinipop = false;    // "alertminipop"
    std::string m_strCallInfoField;  // "loginfo"; empty: no call-information post
};

// The main window's two local choices that steer the target of a pop.
enum ClientType : int { ClientThick = 0, ClientThin = 1 };
enum PopType : int { FullPop = 0, Minipop = 1 };

// Pop states handed to the pops.
enum PopState : int {
    PopAlerting = 0,
    PopConnected = 1,
    PopCleared = 2,
    PopDiverted = 3,
    PopInitiated = 4,
};

}  // namespace kova
