// Reading a caller's bytes as UTF-8 where they are well formed and as Latin-1 byte by byte
// where they are not, as the web form and the windows are to show them.
#include <gtest/gtest.h>

#include <string>

#include "foundation/utf8_text.h"

namespace kova {
namespace {

struct TextCase {
    const char* m_szName;
    std::string m_strBytes;
    std::string m_strText;
};

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class Utf8WithLatin1FallbackTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(Utf8WithLatin1FallbackTest, Reads) {
    EXPECT_EQ(Utf8WithLatin1Fallback(GetParam().m_strBytes), GetParam().m_strText);
}

// Each Latin-1 byte b of U+0080..U+00FF is written as C2 or C3 and one continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8WithLatin1FallbackTest,
    ::testing::Values(
        TextCase{"Empty", "", ""}, TextCase{"Ascii", "5551234 it's <a&b>", "5551234 it's <a&b>"},
        TextCase{"AsciiControls", std::string("\0\x01\x7f", 3), std::string("\0\x01\x7f", 3)},
        // Well-formed sequences of every length stay, the ends of each range among them.
        TextCase{"TwoBytes", "caf\xC3\xA9 \xC2\x80 \xDF\xBF", "caf\xC3\xA9 \xC2\x80 \xDF\xBF"},
        TextCase{"ThreeBytes", "\xE2\x82\xAC \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF",
                 "\xE2\x82\xAC \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF"},
        TextCase{"LineSeparatorStays", "\xE2\x80\xA8", "\xE2\x80\xA8"},
        TextCase{"FourBytes", "\xF0\x9F\x93\x9E \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
                 "\xF0\x9F\x93\x9E \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF"},
        // What a server sending Latin-1 sends.
        TextCase{"Latin1",
                 "Caf\xE9 M\xFCller \xA3"
                 "5",
                 "Caf\xC3\xA9 M\xC3\xBCller \xC2\xA3"
                 "5"},
        TextCase{"LoneContinuations",
                 "a\x80\xBF"
                 "b",
                 "a\xC2\x80\xC2\xBF"
                 "b"},
        TextCase{"ContinuationAfterAWholeSequence", "\xC3\xA9\xA9", "\xC3\xA9\xC2\xA9"},
        TextCase{"TwoBytesCutAtTheEnd", "ab\xC3", "ab\xC3\x83"},
        TextCase{"ThreeBytesCutAtTheEnd", "\xE2\x82", "\xC3\xA2\xC2\x82"},
        TextCase{"FourBytesCutAtTheEnd", "\xF0\x9F\x93", "\xC3\xB0\xC2\x9F\xC2\x93"},
        TextCase{"CutByAnAsciiByte", "\xE2\x82x", "\xC3\xA2\xC2\x82x"},
        // The bytes after a lead that is not followed through are read afresh.
        TextCase{"CutByAWholeSequence", "\xE2\xC3\xA9", "\xC3\xA2\xC3\xA9"},
        TextCase{"OverlongTwoBytes", "\xC0\xAF\xC1\xBF", "\xC3\x80\xC2\xAF\xC3\x81\xC2\xBF"},
        TextCase{"OverlongThreeBytes", "\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF"},
        TextCase{"OverlongFourBytes", "\xF0\x80\x80\xAF", "\xC3\xB0\xC2\x80\xC2\x80\xC2\xAF"},
        TextCase{"Surrogates", "\xED\xA0\x80\xED\xBF\xBF",
                 "\xC3\xAD\xC2\xA0\xC2\x80\xC3\xAD\xC2\xBF\xC2\xBF"},
        TextCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        TextCase{"BytesF5ToFF", "\xF5\xF8\xFC\xFE\xFF", "\xC3\xB5\xC3\xB8\xC3\xBC\xC3\xBE\xC3\xBF"},
        // The longest texts a call carries: 255 bytes.
        TextCase{"Latin1Of255Bytes", std::string(255, '\xE9'), Repeat("\xC3\xA9", 255)},
        TextCase{"Utf8Of255Bytes", Repeat("\xE2\x82\xAC", 85), Repeat("\xE2\x82\xAC", 85)},
        // Cut to 255 bytes in the middle of its last character.
        TextCase{"Utf8CutAt255Bytes", Repeat("\xC3\xA9", 127) + "\xC3",
                 Repeat("\xC3\xA9", 127) + "\xC3\x83"}),
    [](const auto& testParam) { return std::string(testParam.param.m_szName); });

// Every text of one or two bytes comes out as UTF-8 that reads back unchanged, and every
// high byte that stands alone comes out as the code point of its value.
TEST(Utf8WithLatin1FallbackTest, EveryShortTextBecomesUtf8ThatStaysAsItIs) {
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        const std::string read = Utf8WithLatin1Fallback(one);
        EXPECT_EQ(Utf8WithLatin1Fallback(read), read) << first;
        if (first >= 0x80) {
            const unsigned int code = (static_cast<unsigned char>(read.at(0)) & 0x1F) << 6 |
                                      (static_cast<unsigned char>(read.at(1)) & 0x3F);
            EXPECT_EQ(code, static_cast<unsigned int>(first));
        }
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            const std::string twoRead = Utf8WithLatin1Fallback(two);
            ASSERT_EQ(Utf8WithLatin1Fallback(twoRead), twoRead) << first << " " << second;
        }
    }
}

}  // namespace
}  // namespace kova
