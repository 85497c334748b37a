// The text of crash.txt: its header lines and the call chain walked over saved frame pointers.
// Nothing here allocates, locks or calls the C library's formatting, so a signal handler may
// use it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kova {

// A fixed buffer of report text; what does not fit is dropped.
class CCrashText {
  public:
    void Append(const char* text);
    void AppendHex(std::uint64_t value, int minDigits);  // upper case, leading zeros
    void AppendNumber(int value, int width);             // decimal, right-aligned
    void EndLine();                                      // CR LF
    const char* Data() const { return m_szText; }
    std::size_t Size() const { return m_nSize; }

  private:
    void Put(char c);

    char m_szText[4096];
    std::size_t m_nSize = 0;
};

// Memory the walk may read, [m_nLow, m_nHigh): a stack of the faulting thread or the handler's.
struct CStackRange {
    std::uintptr_t m_nLow = 0;
    std::uintptr_t m_nHigh = 0;
};

struct CCrashFacts {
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

// The exception code and name of a fault: SIGSEGV C0000005 "ACCESS VIOLATION", SIGBUS with
// BUS_ADRALN 80000002 "DATATYPE MISALIGNMENT", SIGFPE with FPE_FLTDIV C000008E "FLT DIVIDE BY
// ZERO"; any other signal its own number and "(unknown)".
struct CCrashCode {
    std::uint32_t m_nCode;
    const char* m_szName;
};
CCrashCode CrashCodeForSignal(int signo, int siCode);

// Writes the whole report: six header lines, then at most 3 frames of the chain with up to 20
// bytes of each frame's argument area. The walk reads only aligned frames inside the ranges,
// each frame above the one before, and stops at a zero return address or frame pointer.
void FormatCrashReport(const CCrashFacts& facts, CCrashText& text);

}  // namespace kova
