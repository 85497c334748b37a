// The crash report's text: its lines and call chain over a made-up stack, the codes of the
// faults, and a buffer that drops what does not fit.
#include "shell/crash_report_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kova {
namespace {

// Compares the text FormatCrashReport writes into a CCrashText, byte for byte, with text built
// here by hand. FakeStack supplies the memory for the walk, and its Lines helper predicts the
// output for one frame from the same word numbers. The table test gives each case a fresh default
// stack and facts, lets the case change them and then formats, so a case states just its
// difference. The second test overfills a CCrashText and checks how it pads numbers.
const std::string kStars52(52, '*');
const std::string kStars37(37, '*');

// The digits argument is a minimum width: 0xAB with 8 gives 000000AB, while a longer value keeps
// all its digits.
std::string Hex(std::uint64_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::string Header(const std::string& codeAndName, const std::string& address,
                   const std::string& flags) {
    return kStars52 + "\r\n*** A Program Fault occurred:\r\n*** Error code " + codeAndName +
           "\r\n" + kStars52 + "\r\n***   Address: " + address + "\r\n***     Flags: " + flags +
           "\r\n";
}

// A made-up stack of 32 words whose bytes hold their own offsets (0x00, 0x01, ...), with
// frames linked through saved frame pointers the way the machine leaves them.
class FakeStack {
  public:
    FakeStack() {
        auto* bytes = reinterpret_cast<std::uint8_t*>(m_words);
        // With 8-byte words this is 256 bytes, so the offsets run from 0x00 to 0xFF and no value
        // occurs twice.
        for (std::size_t i = 0; i < sizeof m_words; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i);
        }
    }
    std::uintptr_t At(std::size_t word) const {
        return reinterpret_cast<std::uintptr_t>(&m_words[word]);
    }
    // A frame at word: its saved frame pointer and return address.
    void Frame(std::size_t word, std::uintptr_t saved, std::uintptr_t returnAddress) {
        m_words[word] = saved;
        m_words[word + 1] = returnAddress;
    }
    // Puts the offset bytes back into a frame's two words.
    void Restore(std::size_t word) {
        // Restore(4) writes 0x20 to 0x2F, the values the constructor put there.
        auto* bytes = reinterpret_cast<std::uint8_t*>(&m_words[word]);
        for (std::size_t i = 0; i < 2 * sizeof(std::uintptr_t); ++i) {
            bytes[i] = static_cast<std::uint8_t>(word * sizeof(std::uintptr_t) + i);
        }
    }
    CStackRange Whole() const { return {At(0), At(32)}; }

    // The lines the walk writes for the frame at word, showing count argument bytes.
    static std::string Lines(int number, std::size_t word, std::size_t count, std::uint64_t ret,
                             bool faultHere = false) {
        std::string text = "         with ";
        for (std::size_t i = 0; i < count; ++i) {
            // Argument bytes start after the two header words. For word 4 that is 4 * 8 + 16 = 48,
            // so twenty of them read 30 to 43 in hex.
            text +=
                Hex((word * sizeof(std::uintptr_t) + 2 * sizeof(std::uintptr_t) + i) & 0xFF, 2) +
                " ";
        }
        text += "\r\n\r\n";
        if (faultHere) {
            text += kStars37 + "\r\n         Fault Occurred Here:\r\n";
        }
        char called[64];
        std::snprintf(called, sizeof called, "*** %2d called from $ADDRESS:", number);
        return text + called + Hex(ret, 8) + "\r\n";
    }

  private:
    // Keeps the even words on 16-byte boundaries, so a frame is misaligned only where a case adds
    // 2 or 4 to its address.
    alignas(16) std::uintptr_t m_words[32];
};

static_assert(sizeof(std::uintptr_t) == 8, "the made-up frames assume 64-bit words");

TEST(CrashReportTextTest, WalksAtMostThreeFramesWithUpToTwentyArgumentBytes) {
    using Arrange = void (*)(FakeStack&, CCrashFacts&, CStackRange&);
    struct Case {
        const char* name;
        Arrange arrange;
        std::string expected;
    };
    // Starts with an empty line, and is expected only while m_bFromContext is true.
    const std::string at = "\r\n  Fault Occurred At $ADDRESS:000000AB\r\n";
    // Arguments stop where the next frame begins: offsets 16 to 31 here, since word 4 is at offset
    // 32.
    const std::string frame0 = FakeStack::Lines(0, 0, 16, 0x1111);
    const std::string frame1 = FakeStack::Lines(1, 4, 20, 0x2222);
    const std::string frame2 = FakeStack::Lines(2, 12, 16, 0x3333);
    const Case cases[] = {
        {"from the context", [](FakeStack&, CCrashFacts&, CStackRange&) {},
         at + frame0 + frame1 + frame2},
        {"from the handler's frame",
         [](FakeStack&, CCrashFacts& f, CStackRange&) { f.m_bFromContext = false; },
         frame0 + FakeStack::Lines(1, 4, 20, 0x2222, true) + frame2},
        {"zero return address ends the walk",
         [](FakeStack& st, CCrashFacts&, CStackRange&) { st.Frame(4, st.At(12), 0); },
         at + frame0 + FakeStack::Lines(1, 4, 20, 0)},
        {"zero frame pointer ends the walk",
         [](FakeStack& st, CCrashFacts&, CStackRange&) {
             // With no next frame to bound them, the arguments run to the limit of 20, offsets 16
             // to 35, and so reach into word 4.
             st.Frame(0, 0, 0x1111);
             st.Restore(4);  // so that all 20 bytes shown are known
         },
         at + FakeStack::Lines(0, 0, 20, 0x1111)},
        {"a frame pointer that goes down ends the walk",
         [](FakeStack& st, CCrashFacts&, CStackRange&) { st.Frame(4, st.At(0), 0x2222); },
         at + frame0 + frame1},
        {"a misaligned frame is not read",
         [](FakeStack& st, CCrashFacts&, CStackRange&) {
             // Offset 36 lies inside the stack but is no multiple of 8, so only its alignment
             // rules it out.
             st.Frame(0, st.At(4) + 4, 0x1111);
             st.Restore(4);
         },
         at + FakeStack::Lines(0, 0, 20, 0x1111)},
        {"a misaligned start is not read",
         [](FakeStack& st, CCrashFacts& f, CStackRange&) { f.m_nFramePointer = st.At(0) + 2; }, at},
        {"a frame outside the stack is not read",
         [](FakeStack& st, CCrashFacts&, CStackRange& range) {
             // Frame 2 starts at offset 96 and its two words need 16 bytes, but the range now ends
             // at 104.
             range.m_nHigh = st.At(12) + 8;  // frame 2's header does not fit
         },
         at + frame0 + frame1},
        {"argument bytes stop at the end of the stack",
         [](FakeStack& st, CCrashFacts&, CStackRange& range) {
             // The range ends at offset 56 and frame 1's arguments start at 48. Word 12 now lies
             // outside, so the walk also ends here.
             range.m_nHigh = st.At(7);  // frame 1 keeps 8 of its argument bytes
         },
         at + frame0 + FakeStack::Lines(1, 4, 8, 0x2222)},
        {"unreadable memory is not read",
         [](FakeStack&, CCrashFacts& f, CStackRange&) {
             f.m_pfnReadable = [](const void*, std::size_t) { return false; };
         },
         at},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames at words 0, 4, 12, 16 and 20, with 16, 48 (20 shown) and 16 argument bytes.
        FakeStack stack;
        stack.Frame(0, stack.At(4), 0x1111);
        stack.Frame(4, stack.At(12), 0x2222);
        stack.Frame(12, stack.At(16), 0x3333);
        // Frames 3 and 4 are well formed, so in the default case the limit of three ends the walk
        // and not the end of the chain.
        stack.Frame(16, stack.At(20), 0x4444);
        stack.Frame(20, 0, 0x5555);
        CStackRange range = stack.Whole();
        CCrashFacts facts;
        facts.m_nCode = 0xC0000005u;
        facts.m_szName = "ACCESS VIOLATION";
        facts.m_nAddress = 0x7FFF12345678u;
        facts.m_nFlags = 1;
        facts.m_bFromContext = true;
        facts.m_nFaultAddress = 0xAB;
        facts.m_nFramePointer = stack.At(0);
        // Has to come after the defaults, which would otherwise overwrite what the case changed.
        c.arrange(stack, facts, range);
        facts.m_pRanges = &range;
        facts.m_nRanges = 1;

        CCrashText text;
        FormatCrashReport(facts, text);

        EXPECT_EQ(std::string(text.Data(), text.Size()),
                  Header("C0000005: ACCESS VIOLATION", "7FFF12345678", "00000001") + c.expected);
    }
}

TEST(CrashReportTextTest, DropsWhatDoesNotFit) {
    CCrashText text;
    for (int i = 0; i < 1000; ++i) {
        text.Append("0123456789");
    }
    // 4096 is no multiple of 10: 409 whole strings make 4090 bytes, and 6 characters of the next
    // one fill the rest.
    EXPECT_EQ(text.Size(), 4096u);
    text.AppendNumber(-7, 4);
    EXPECT_EQ(text.Size(), 4096u);

    CCrashText numbers;
    numbers.AppendNumber(-7, 4);
    numbers.AppendNumber(12, 1);
    // The lowest 32-bit int, written as a subtraction because 2147483648 itself does not fit an
    // int. Its magnitude has no positive int either, so negating it as an int would overflow.
    numbers.AppendNumber(-2147483647 - 1, 0);
    numbers.AppendHex(0xFFFFFFFFFFFFFFFFull, 8);
    EXPECT_EQ(std::string(numbers.Data(), numbers.Size()), "  -712-2147483648FFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace kova
