// The handler the session-end watch gives SetConsoleCtrlHandler, for the tests that call it as
// the system would.
#pragma once

#include <windows.h>

namespace kova {

// Announces the console's control event to the watch that holds them; TRUE when it did. For
// close, log-off and shut-down, after which the system ends the process once the handler
// returns, it returns only when the watch has stopped (the session has ended), or after a few
// seconds, before the system's own limit.
BOOL WINAPI OnConsoleControlEvent(DWORD event);

}  // namespace kova
