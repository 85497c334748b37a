// A wiped secret: its bytes overwritten where they were, and the text empty.
#include "foundation/wipe_secret.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kova {
namespace {

TEST(WipeSecretTest, OverwritesAndEmpties) {
    std::string secret = "a password well beyond the short-string buffer";
    const char* bytes = secret.data();
    const std::size_t size = secret.size();
    WipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    for (std::size_t i = 0; i < size; ++i) {
        ASSERT_EQ(bytes[i], '\0') << i;
    }
}

}  // namespace
}  // namespace kova
