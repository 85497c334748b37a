// The texts of the desktop client's failure codes: the dispatch range by number, the rest
// unknown, and the bare hexadecimal code.
#include "pop/com_error_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

namespace kova {
namespace {

TEST(ComErrorTextTest, DispatchRangeAndUnknownCodes) {
    const struct {
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {0x80040205u, "IDispatch error #5"},       {0x80040201u, "IDispatch error #1"},
        {0x8004FFFFu, "IDispatch error #65023"},   {0x80040200u, "Unknown error 0x80040200"},
        {0x80004005u, "Unknown error 0x80004005"}, {0x80050000u, "Unknown error 0x80050000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComErrorText(static_cast<ComResult>(c.code)), c.text) << std::hex << c.code;
    }
    EXPECT_EQ(HexCode(kComFail), "80004005");
    EXPECT_EQ(HexCode(0x1f), "1f");
}

}  // namespace
}  // namespace kova
