// The exception code and name a fault signal stands for.
#pragma once

#include <cstdint>

namespace kova {

// SIGSEGV C0000005 "ACCESS VIOLATION", SIGBUS with BUS_ADRALN 80000002 "DATATYPE
// MISALIGNMENT", SIGFPE with FPE_FLTDIV C000008E "FLT DIVIDE BY ZERO"; any other signal its own
// number and "(unknown)".
struct CCrashCode {
    std::uint32_t m_nCode;
    const char* m_szName;
};
CCrashCode CrashCodeForSignal(int signo, int siCode);

}  // namespace kova
