// Cutting the browser's byte stream at NUL bytes however the bytes arrive, and messages over
// the limit dropped whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/chromium/nul_splitter.h"
#include "split_cases.h"

namespace kova {
namespace {

using test::kSplitCases;
using test::SplitCase;
using test::Z;
using ::testing::ElementsAreArray;

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Messages over the limit are dropped whole, however they arrive; the next one still counts.
TEST(NulSplitter, MessageOverTheLimitIsDroppedUpToItsNul) {
    CNulSplitter splitter(4);
    std::vector<std::string> messages;
    for (const std::string& chunk :
         {Z("abcd"), std::string("abc"), Z("de") + Z("x"), std::string("toolong"), Z("") + "ok"}) {
        for (std::string& message : splitter.Feed(chunk.data(), chunk.size())) {
            messages.push_back(std::move(message));
        }
    }
    EXPECT_THAT(messages, ElementsAreArray({"abcd", "x"}));
    EXPECT_EQ(splitter.Pending(), 2u);
}

TEST_P(SplitTest, SplitterCutsAtEveryNul) {
    CNulSplitter splitter;
    std::vector<std::string> messages;
    for (const std::string& chunk : GetParam().chunks) {
        for (std::string& message : splitter.Feed(chunk.data(), chunk.size())) {
            messages.push_back(std::move(message));
        }
    }
    EXPECT_THAT(messages, ElementsAreArray(GetParam().messages));
}

INSTANTIATE_TEST_SUITE_P(Framing, SplitTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kova
