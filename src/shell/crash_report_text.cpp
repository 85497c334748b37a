// Formatting the crash report by hand, so that it is safe inside a signal handler.
#include "shell/crash_report_text.h"

namespace kova {
namespace {

// The report is built in a fixed buffer from facts the caller gathered beforehand.
// FormatCrashReport writes the header, then follows the chain of saved frame pointers, in which
// each frame holds the next frame's address and, one word above it, the return address. CFrameWalk
// vets an address before ReadWord or ReadByte dereferences it, so a damaged chain ends the walk
// instead of faulting again.
constexpr int kMaxFrames = 3;
constexpr std::uintptr_t kMaxArgumentBytes = 20;
constexpr const char* kStars52 = "****************************************************";
constexpr const char* kStars37 = "*************************************";

struct CFrameWalk {
    const CCrashFacts& m_facts;

    // Whether [address, address + size) lies inside one range and may be read.
    bool CanRead(std::uintptr_t address, std::uintptr_t size) const {
        for (std::size_t i = 0; i < m_facts.m_nRanges; ++i) {
            const CStackRange& range = m_facts.m_pRanges[i];
            // Comparing the size with the room left above the address avoids computing address +
            // size, which could wrap round near the top of the address space.
            if (address >= range.m_nLow && address < range.m_nHigh &&
                size <= range.m_nHigh - address) {
                // The first range that holds the whole span decides; a failed probe is not retried
                // against later ranges.
                return m_facts.m_pfnReadable == nullptr ||
                       m_facts.m_pfnReadable(reinterpret_cast<const void*>(address), size);
            }
        }
        return false;
    }

    bool IsFrame(std::uintptr_t frame) const {
        // Two words are needed, the saved frame pointer and the return address, so a frame whose
        // second word falls outside the range is refused too.
        return frame != 0 && frame % alignof(std::uintptr_t) == 0 &&
               CanRead(frame, 2 * sizeof(std::uintptr_t));
    }
};

// Raw reads of stack memory already probed readable: a frame's sanitizer guard zones lie among
// what the report dumps, and are no fault of the reader.
__attribute__((no_sanitize_address)) std::uintptr_t ReadWord(std::uintptr_t address) {
    return *reinterpret_cast<const std::uintptr_t*>(address);
}

__attribute__((no_sanitize_address)) std::uint8_t ReadByte(std::uintptr_t address) {
    return *reinterpret_cast<const std::uint8_t*>(address);
}

}  // namespace

void CCrashText::Put(char c) {
    // Once the buffer is full, further characters are dropped without notice, which leaves a long
    // report cut at its end. No terminating zero is stored, so readers must go by Size().
    if (m_nSize < sizeof m_szText) {
        m_szText[m_nSize++] = c;
    }
}

void CCrashText::Append(const char* text) {
    for (; *text != '\0'; ++text) {
        Put(*text);
    }
}

void CCrashText::AppendHex(std::uint64_t value, int minDigits) {
    // Sixteen digits hold any 64-bit value. They are collected lowest first and put out in
    // reverse: 0x1F with minDigits 4 stores F and 1, pads with two zeros and gives 001F.
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int pad = count; pad < minDigits; ++pad) {
        Put('0');
    }
    while (count > 0) {
        Put(digits[--count]);
    }
}

void CCrashText::AppendNumber(int value, int width) {
    char digits[12];
    int count = 0;
    const bool negative = value < 0;
    // Work in the negative range, which holds every int.
    int rest = negative ? value : -value;
    do {
        // The remainder of a negative number is zero or negative, so subtracting it from '0' gives
        // the digit: -42 yields '2', then '4', and the loop below reverses them.
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    // The minus sign counts towards the width, so 7 in width 2 becomes " 7", while -7 fills it
    // without padding.
    for (int pad = count + (negative ? 1 : 0); pad < width; ++pad) {
        Put(' ');
    }
    if (negative) {
        Put('-');
    }
    while (count > 0) {
        Put(digits[--count]);
    }
}

void CCrashText::EndLine() {
    Put('\r');
    Put('\n');
}

void FormatCrashReport(const CCrashFacts& facts, CCrashText& text) {
    text.Append(kStars52);
    text.EndLine();
    text.Append("*** A Program Fault occurred:");
    text.EndLine();
    text.Append("*** Error code ");
    text.AppendHex(facts.m_nCode, 8);
    text.Append(": ");
    text.Append(facts.m_szName);
    text.EndLine();
    text.Append(kStars52);
    text.EndLine();
    text.Append("***   Address: ");
    text.AppendHex(facts.m_nAddress, 8);
    text.EndLine();
    text.Append("***     Flags: ");
    text.AppendHex(facts.m_nFlags, 8);
    text.EndLine();

    if (facts.m_bFromContext) {
        text.EndLine();
        text.Append("  Fault Occurred At $ADDRESS:");
        text.AppendHex(facts.m_nFaultAddress, 8);
        text.EndLine();
    }

    const CFrameWalk walk{facts};
    std::uintptr_t frame = facts.m_nFramePointer;
    // The check runs before the two words are read, for the starting frame as well as for each one
    // reached through a saved pointer.
    for (int number = 0; number < kMaxFrames && walk.IsFrame(frame); ++number) {
        const std::uintptr_t next = ReadWord(frame);
        const std::uintptr_t returnAddress = ReadWord(frame + sizeof(std::uintptr_t));

        // The argument area: above the saved frame pointer and return address, up to the next
        // frame or the byte limit.
        const std::uintptr_t first = frame + 2 * sizeof(std::uintptr_t);
        std::uintptr_t last = first + kMaxArgumentBytes;
        // With 8-byte words and a frame at 0x1000, the area starts at 0x1010 and the limit is
        // 0x1024. A next frame at 0x1018 cuts it to 8 bytes; a next pointer at or below the start
        // leaves the limit in force.
        if (next > first && next < last) {
            last = next;
        }
        text.Append("         with ");
        // Each byte is checked by itself, so the dump keeps what it has read and stops at the
        // first byte outside the ranges or not readable.
        for (std::uintptr_t byte = first; byte < last && walk.CanRead(byte, 1); ++byte) {
            text.AppendHex(ReadByte(byte), 2);
            text.Append(" ");
        }
        text.EndLine();
        text.EndLine();
        // Without a context the walk began in the handler's own frame, so entry 0 is the handler's
        // and the banner waits for entry 1. With a context the fault address was already printed
        // above.
        if (number == 1 && !facts.m_bFromContext) {
            text.Append(kStars37);
            text.EndLine();
            text.Append("         Fault Occurred Here:");
            text.EndLine();
        }
        text.Append("*** ");
        text.AppendNumber(number, 2);
        text.Append(" called from $ADDRESS:");
        text.AppendHex(returnAddress, 8);
        text.EndLine();

        // Callers' frames lie above; anything else is not a chain to follow.
        if (returnAddress == 0 || next <= frame) {
            // Leaving only after the entry is printed keeps the last frame in the report.
            // Requiring a strictly higher next frame also rules out a loop.
            break;
        }
        frame = next;
    }
}

}  // namespace kova
