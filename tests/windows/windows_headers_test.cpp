// The core's headers beside <windows.h>, as the Windows side of the platform includes them: our
// result codes carry names of their own, and the values of the Windows SDK's.
#include <windows.h>

#include <gtest/gtest.h>

#include "ports/remedy_user_result.h"

namespace kova {
namespace {

TEST(WindowsHeadersTest, ResultCodesHaveTheSdkValues) {
    EXPECT_EQ(kComOk, S_OK);
    EXPECT_EQ(kComFail, E_FAIL);
    EXPECT_EQ(kComNoInterface, E_NOINTERFACE);
    EXPECT_EQ(kComUnavailable, MK_E_UNAVAILABLE);
    EXPECT_EQ(kComClassNotRegistered, REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace kova
