// The crash handler: when a fault signal or an uncaught C++ exception ends the program, it
// writes crash.txt in the data folder, and the process still ends as the crash it was.
#pragma once

namespace kova {

// Installs, for the rest of the process, the platform's crash handlers (InstallCrashHandlers)
// writing crash.txt in the data folder. The report's path is fixed now, so the data folder
// must be set up first. A fault's report carries its exception code (on POSIX, see
// CrashCodeForSignal, with si_code as the flags); an uncaught exception is reported as code
// E06D7363, flags 1 (not continuable), walked from the handler's own frame. After the report
// the fault's default action runs, or abort for an exception. No report is written when the
// data folder is refused (IsTrustedFolder) or something not a regular file is in its place.
// False when a handler could not be installed.
bool InstallCrashHandler();

}  // namespace kova
