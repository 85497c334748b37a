// The exception codes and names the fault signals are reported by.
#include "platform/posix/fault_code.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>

namespace kova {
namespace {

TEST(FaultCodeTest, NamesTheFaultsItKnows) {
    struct Case {
        int signo;
        int siCode;
        std::uint32_t code;
        const char* name;
    };
    // A signal and si_code pair with no matching exception code keeps the signal number as its
    // code and the name "(unknown)". So SIGFPE with FPE_FLTDIV becomes 0xC000008E, while SIGFPE
    // with FPE_INTDIV stays SIGFPE, which shows that both arguments decide the result.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005u, "ACCESS VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, 0xC0000005u, "ACCESS VIOLATION"},
        {SIGBUS, BUS_ADRALN, 0x80000002u, "DATATYPE MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, SIGBUS, "(unknown)"},
        {SIGFPE, FPE_FLTDIV, 0xC000008Eu, "FLT DIVIDE BY ZERO"},
        {SIGFPE, FPE_INTDIV, SIGFPE, "(unknown)"},
        {SIGILL, ILL_ILLOPC, SIGILL, "(unknown)"},
    };
    for (const Case& c : cases) {
        // Several rows share a signal, so a failure needs both numbers to tell which row it came
        // from.
        SCOPED_TRACE(testing::Message() << c.signo << "/" << c.siCode);
        const CCrashCode code = CrashCodeForSignal(c.signo, c.siCode);
        EXPECT_EQ(code.m_nCode, c.code);
        EXPECT_STREQ(code.m_szName, c.name);
    }
}

}  // namespace
}  // namespace kova
