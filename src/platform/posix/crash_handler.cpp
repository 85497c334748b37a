// The crash handlers from sigaction(2) on an alternate stack and std::set_terminate, writing the
// report with system calls only; a pipe probes the memory the report reads.
#include "platform/crash_handler.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "platform/posix/fault_code.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/writable_file.h"

namespace kova {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::uint32_t kCppExceptionCode = 0xE06D7363u;
constexpr std::uint32_t kNotContinuable = 1;
// How far above the stack pointer a thread whose stack we do not know may be read.
constexpr std::uintptr_t kUnknownStackSpan = 1u << 20;
constexpr std::size_t kAltStackSize = 64 * 1024;

// Everything the handlers need, fixed at installation: a signal handler cannot compute it.
struct CCrashState {
    char m_szPath[4096] = {};
    CStackRange m_mainStack;
    CStackRange m_altStack;
    int m_probe[2] = {-1, -1};  // a pipe: writing from bad memory fails instead of faulting
    CrashTextBuilder m_pfnBuild = nullptr;
    std::atomic<bool> m_bReporting{false};
};

CCrashState g_state;
alignas(16) char g_altStack[kAltStackSize];

bool Readable(const void* address, std::size_t size) {
    if (g_state.m_probe[1] < 0) {
        return true;
    }
    // Straight to the kernel: the sanitizers' write() checks the buffer itself, and a stack
    // frame's guard zones are exactly what a walk may probe.
    const ssize_t written = ::syscall(SYS_write, g_state.m_probe[1], address, size);
    if (written > 0) {
        char drain[64];
        while (::read(g_state.m_probe[0], drain, sizeof drain) > 0) {
        }
    }
    return written == static_cast<ssize_t>(size);
}

void WriteReport(CCrashFacts& facts, std::uintptr_t stackPointer) {
    const CStackRange ranges[] = {
        g_state.m_mainStack,
        g_state.m_altStack,
        {stackPointer, stackPointer + kUnknownStackSpan},
    };
    facts.m_pRanges = ranges;
    facts.m_nRanges = sizeof ranges / sizeof ranges[0];
    facts.m_pfnReadable = Readable;

    // Opening, checking and closing are async-signal-safe; a FIFO in its place is not waited on.
    if (g_state.m_szPath[0] == '\0') {
        return;
    }
    const CUniqueFd report =
        OpenRegularFileForWriting(g_state.m_szPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!report) {
        return;
    }
    const int fd = report.Get();
    ::fchmod(fd, 0600);
    char text[kCrashTextCapacity];
    const char* data = text;
    std::size_t left = g_state.m_pfnBuild(facts, text, sizeof text);
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The faulting context's instruction, frame and stack pointers, where this machine has them.
bool ContextRegisters(const void* context, std::uintptr_t& ip, std::uintptr_t& fp,
                      std::uintptr_t& sp) {
    if (context == nullptr) {
        return false;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    ip = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    fp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    return true;
#elif defined(__aarch64__)
    ip = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    fp = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[29]);
    sp = static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
    return true;
#else
    (void)uc;
    (void)ip;
    (void)fp;
    (void)sp;
    return false;
#endif
}

void OnFaultSignal(int signo, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    if (!g_state.m_bReporting.exchange(true)) {
        const CCrashCode code = CrashCodeForSignal(signo, info != nullptr ? info->si_code : 0);
        CCrashFacts facts;
        facts.m_nCode = code.m_nCode;
        facts.m_szName = code.m_szName;
        facts.m_nFlags = static_cast<std::uint32_t>(info != nullptr ? info->si_code : 0);
        std::uintptr_t ip = 0;
        std::uintptr_t fp = 0;
        std::uintptr_t sp = 0;
        facts.m_bFromContext = ContextRegisters(context, ip, fp, sp) && fp != 0;
        if (facts.m_bFromContext) {
            facts.m_nAddress = ip;
            facts.m_nFaultAddress = ip;
            facts.m_nFramePointer = fp;
        } else {
            facts.m_nAddress =
                ip != 0 || info == nullptr ? ip : reinterpret_cast<std::uintptr_t>(info->si_addr);
            facts.m_nFramePointer = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
            sp = facts.m_nFramePointer;
        }
        WriteReport(facts, sp);
    }
    // End as the crash it was: the default action, with nothing more written.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signo, &fallback, nullptr);
    errno = savedErrno;
    ::raise(signo);
}

[[noreturn]] void OnTerminate() {
    if (!g_state.m_bReporting.exchange(true)) {
        CCrashFacts facts;
        facts.m_nCode = kCppExceptionCode;
        facts.m_szName = "(unknown)";
        facts.m_nFlags = kNotContinuable;
        facts.m_nAddress = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
        facts.m_nFramePointer = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        WriteReport(facts, facts.m_nFramePointer);
    }
    std::abort();
}

// The installing thread's stack, so that its frames can be walked to the top.
CStackRange CurrentThreadStack() {
    CStackRange range;
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0) {
        return range;
    }
    void* low = nullptr;
    std::size_t size = 0;
    if (::pthread_attr_getstack(&attributes, &low, &size) == 0) {
        range.m_nLow = reinterpret_cast<std::uintptr_t>(low);
        range.m_nHigh = range.m_nLow + size;
    }
    ::pthread_attr_destroy(&attributes);
    return range;
}

}  // namespace

bool InstallCrashHandlers(const std::string& reportPath, CrashTextBuilder build) {
    if (build == nullptr || reportPath.size() >= sizeof g_state.m_szPath) {
        return false;
    }
    std::memcpy(g_state.m_szPath, reportPath.c_str(), reportPath.size() + 1);
    g_state.m_pfnBuild = build;
    g_state.m_mainStack = CurrentThreadStack();
    g_state.m_altStack = {reinterpret_cast<std::uintptr_t>(g_altStack),
                          reinterpret_cast<std::uintptr_t>(g_altStack) + sizeof g_altStack};
    if (g_state.m_probe[0] < 0 && ::pipe2(g_state.m_probe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_state.m_probe[0] = g_state.m_probe[1] = -1;
    }

    // A stack overflow leaves no stack to report from but this one.
    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof g_altStack;
    bool installed = ::sigaltstack(&altStack, nullptr) == 0;

    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fault while reporting ends the process at once.
    sigemptyset(&action.sa_mask);
    for (const int signo : kSignals) {
        sigaddset(&action.sa_mask, signo);
    }
    for (const int signo : kSignals) {
        installed = ::sigaction(signo, &action, nullptr) == 0 && installed;
    }
    std::set_terminate(OnTerminate);
    return installed;
}

}  // namespace kova
