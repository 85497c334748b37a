// The crash handler's mechanism: catching the faults and the uncaught C++ exceptions that end
// the process, and writing a report built from what the system says about the fault. What the
// report says is the caller's; the handler hands it neutral facts and a fixed buffer, since
// nothing may allocate, lock or fault again while a crash is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kova {

// Memory the walk of a call chain may read, [m_nLow, m_nHigh): a stack of the faulting thread
// or the handler's.
struct CStackRange {
    std::uintptr_t m_nLow = 0;
    std::uintptr_t m_nHigh = 0;
};

// What ended the process, in the system-neutral terms of an exception record.
struct CCrashFacts {
    // The exception code (C0000005 for an access violation; E06D7363 for a C++ exception) and
    // its name, or "(unknown)".
    std::uint32_t m_nCode = 0;
    const char* m_szName = "";
    std::uint64_t m_nAddress = 0;
    std::uint32_t m_nFlags = 0;
    // True when the walk starts at the faulting context's frame pointer; false when it starts
    // at the handler's own frame.
    bool m_bFromContext = false;
    std::uint64_t m_nFaultAddress = 0;
    std::uintptr_t m_nFramePointer = 0;
    const CStackRange* m_pRanges = nullptr;
    std::size_t m_nRanges = 0;
    // A last check before each read (that the memory is mapped); none when null.
    bool (*m_pfnReadable)(const void* address, std::size_t size) = nullptr;
};

// Writes the report's text for facts into buffer, at most capacity bytes, and returns how many
// it wrote. Called from the crash handler: it must not allocate, lock or use the C library's
// formatting.
using CrashTextBuilder = std::size_t (*)(const CCrashFacts& facts, char* buffer,
                                         std::size_t capacity);

// How much text a report may hold.
constexpr std::size_t kCrashTextCapacity = 4096;

// Installs, for the rest of the process, handlers for the faults (on a stack of their own, for
// the calling thread) and for an uncaught C++ exception. The first crash writes build's text to
// reportPath, replacing the file if it is a regular one, owner-only; no report when reportPath
// is empty or something not a regular file is in its place. The process then still ends as the
// crash it was (an exception by abort). False when reportPath is too long or a handler could
// not be installed.
bool InstallCrashHandlers(const std::string& reportPath, CrashTextBuilder build);

}  // namespace kova
