// The crash handlers from SetUnhandledExceptionFilter and std::set_terminate, writing the report
// with CreateFileW and WriteFile only; everything they need is made at installation.
#include "platform/crash_handler.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/win32/file_security.h"
#include "platform/win32/wide_text.h"

namespace kova {
namespace {

constexpr std::uint32_t kCppExceptionCode = 0xE06D7363u;
constexpr std::uint32_t kNotContinuable = 1;  // EXCEPTION_NONCONTINUABLE

struct CCrashState {
    wchar_t m_szPath[MAX_PATH * 8] = {};
    CrashTextBuilder m_pfnBuild = nullptr;
    SECURITY_ATTRIBUTES* m_pSecurity = nullptr;
    std::atomic<bool> m_bReporting{false};
};

CCrashState g_state;

// The exception codes' names, as the POSIX side names the signals it maps onto them.
const char* CodeName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "ACCESS VIOLATION";
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return "DATATYPE MISALIGNMENT";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO:
            return "FLT DIVIDE BY ZERO";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "INT DIVIDE BY ZERO";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return "ILLEGAL INSTRUCTION";
        case EXCEPTION_STACK_OVERFLOW:
            return "STACK OVERFLOW";
        case EXCEPTION_IN_PAGE_ERROR:
            return "IN PAGE ERROR";
        default:
            return "(unknown)";
    }
}

bool Readable(const void* address, std::size_t size) {
    const auto* at = static_cast<const char*>(address);
    const char* end = at + size;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(at, &info, sizeof info) == 0 || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
            return false;
        }
        at = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

// The calling thread's stack.
CStackRange ThreadStack() {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    ::GetCurrentThreadStackLimits(&low, &high);
    return {static_cast<std::uintptr_t>(low), static_cast<std::uintptr_t>(high)};
}

void WriteReport(CCrashFacts& facts) {
    const CStackRange ranges[] = {ThreadStack()};
    facts.m_pRanges = ranges;
    facts.m_nRanges = 1;
    facts.m_pfnReadable = Readable;
    if (g_state.m_szPath[0] == L'\0') {
        return;
    }
    // Opened as itself, so a link in its place is not followed; only a plain file is replaced.
    const HANDLE report =
        ::CreateFileW(g_state.m_szPath, GENERIC_WRITE, 0, g_state.m_pSecurity, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (report == INVALID_HANDLE_VALUE) {
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(report) == FILE_TYPE_DISK && ::GetFileInformationByHandle(report, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        ::SetEndOfFile(report)) {
        char text[kCrashTextCapacity];
        const char* data = text;
        std::size_t left = g_state.m_pfnBuild(facts, text, sizeof text);
        DWORD written = 0;
        while (left > 0 && ::WriteFile(report, data, static_cast<DWORD>(left), &written, nullptr) &&
               written > 0) {
            data += written;
            left -= written;
        }
    }
    ::CloseHandle(report);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
    if (!g_state.m_bReporting.exchange(true) && pointers != nullptr &&
        pointers->ExceptionRecord != nullptr) {
        const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
        CCrashFacts facts;
        facts.m_nCode = record.ExceptionCode;
        facts.m_szName = CodeName(record.ExceptionCode);
        facts.m_nAddress = reinterpret_cast<std::uintptr_t>(record.ExceptionAddress);
        facts.m_nFlags = record.ExceptionFlags;
#if defined(__x86_64__)
        const CONTEXT* context = pointers->ContextRecord;
        facts.m_bFromContext = context != nullptr && context->Rbp != 0;
        if (facts.m_bFromContext) {
            facts.m_nFaultAddress = context->Rip;
            facts.m_nFramePointer = static_cast<std::uintptr_t>(context->Rbp);
        }
#endif
        if (!facts.m_bFromContext) {
            facts.m_nFramePointer = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        }
        WriteReport(facts);
    }
    // The system ends the process as the crash it was.
    return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void OnTerminate() {
    if (!g_state.m_bReporting.exchange(true)) {
        CCrashFacts facts;
        facts.m_nCode = kCppExceptionCode;
        facts.m_szName = "(unknown)";
        facts.m_nFlags = kNotContinuable;
        facts.m_nAddress = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
        facts.m_nFramePointer = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        WriteReport(facts);
    }
    std::abort();
}

}  // namespace

bool InstallCrashHandlers(const std::string& reportPath, CrashTextBuilder build) {
    const std::wstring path = Widen(reportPath);
    if (build == nullptr || path.size() >= sizeof g_state.m_szPath / sizeof(wchar_t)) {
        return false;
    }
    path.copy(g_state.m_szPath, path.size());
    g_state.m_szPath[path.size()] = L'\0';
    g_state.m_pfnBuild = build;
    static CPrivateSecurity security;
    g_state.m_pSecurity = security.Attributes();
    // Room to report a stack overflow from the overflowing thread's own stack.
    ULONG guarantee = 64 * 1024;
    ::SetThreadStackGuarantee(&guarantee);
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    std::set_terminate(OnTerminate);
    return true;
}

}  // namespace kova
