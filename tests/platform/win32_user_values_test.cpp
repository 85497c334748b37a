// The Windows sides of the registry value store and the environment's names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/account.h"
#include "platform/system_facts.h"
#include "platform/user_value_store.h"

namespace kova {
namespace {

TEST(Win32UserValueStoreTest, AValueRoundTripsThroughTheCurrentUsersRegistry) {
    const std::string key = "Software\\Tarn\\TarnpopTest" + std::to_string(::GetCurrentProcessId());
    const auto store = OpenSystemUserValueStore();
    ASSERT_NE(store, nullptr);
    std::int32_t value = 7;
    EXPECT_FALSE(store->ReadInt(key, "DialPlacement", value));
    ASSERT_TRUE(store->WriteInt(key, "DialPlacement", -3));
    ASSERT_TRUE(store->ReadInt(key, "DialPlacement", value));
    EXPECT_EQ(value, -3);
    ASSERT_TRUE(store->WriteInt(key, "DialPlacement", 2));
    ASSERT_TRUE(store->ReadInt(key, "DialPlacement", value));
    EXPECT_EQ(value, 2);
    // Seen by the system itself under that key, as a DWORD.
    DWORD raw = 0;
    DWORD size = sizeof raw;
    const std::wstring wideKey(key.begin(), key.end());
    EXPECT_EQ(::RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"DialPlacement", RRF_RT_REG_DWORD,
                             nullptr, &raw, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(raw, 2u);
    // A text value of that name is not a number.
    ::RegSetKeyValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"DialPlacement", REG_SZ, L"2",
                      2 * sizeof(wchar_t));
    EXPECT_FALSE(store->ReadInt(key, "DialPlacement", value));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, wideKey.c_str());
}

TEST(Win32EnvironmentTest, TheLoginNameIsUsernameAndTheLocaleUsesAnUnderscore) {
    ASSERT_TRUE(::SetEnvironmentVariableW(L"USERNAME", L"J\u00f6rg"));
    ::_wputenv(L"USERNAME=J\u00f6rg");
    EXPECT_EQ(EnvironmentLoginName(), "J\xc3\xb6rg");
    const std::string locale = UserLocaleName();
    EXPECT_EQ(locale.find('-'), std::string::npos) << locale;
}

}  // namespace
}  // namespace kova
