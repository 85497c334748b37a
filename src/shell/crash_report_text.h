// The text of crash.txt: its header lines and the call chain walked over saved frame pointers.
// Nothing here allocates, locks or calls the C library's formatting, so a signal handler may
// use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crash_handler.h"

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

    char m_szText[kCrashTextCapacity];
    std::size_t m_nSize = 0;
};

// Writes the whole report: six header lines, then at most 3 frames of the chain with up to 20
// bytes of each frame's argument area. The walk reads only aligned frames inside the ranges,
// each frame above the one before, and stops at a zero return address or frame pointer.
void FormatCrashReport(const CCrashFacts& facts, CCrashText& text);

}  // namespace kova
