// The exception codes of the fault signals.
#include "platform/posix/fault_code.h"

#include <signal.h>

namespace kova {

CCrashCode CrashCodeForSignal(int signo, int siCode) {
    if (signo == SIGSEGV) {
        return {0xC0000005u, "ACCESS VIOLATION"};
    }
    if (signo == SIGBUS && siCode == BUS_ADRALN) {
        return {0x80000002u, "DATATYPE MISALIGNMENT"};
    }
    if (signo == SIGFPE && siCode == FPE_FLTDIV) {
        return {0xC000008Eu, "FLT DIVIDE BY ZERO"};
    }
    return {static_cast<std::uint32_t>(signo), "(unknown)"};
}

}  // namespace kova
