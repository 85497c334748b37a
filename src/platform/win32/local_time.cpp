// The local time from FILETIME, FileTimeToSystemTime and SystemTimeToTzSpecificLocalTime in the
// current time zone (the Ex form, with each year's own rule, is missing from Wine, where the
// tests run; the time stamps are of now, whose rule both apply).
#include "platform/local_time.h"

#include <windows.h>

namespace kova {
namespace {

// Seconds from 1601-01-01, where FILETIME counts from, to 1970-01-01.
constexpr std::int64_t kEpochFrom1601 = 11'644'473'600;
constexpr std::int64_t kTicksPerSecond = 10'000'000;

}  // namespace

bool ToLocalTime(std::int64_t secondsSinceEpoch, CLocalTime& local) {
    if (secondsSinceEpoch < -kEpochFrom1601 ||
        secondsSinceEpoch > INT64_MAX / kTicksPerSecond - kEpochFrom1601) {
        return false;
    }
    const auto ticks =
        static_cast<std::uint64_t>((secondsSinceEpoch + kEpochFrom1601) * kTicksPerSecond);
    FILETIME utcTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME parts{};
    if (!::FileTimeToSystemTime(&utcTime, &utc) ||
        !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &parts)) {
        return false;
    }
    local = CLocalTime{parts.wYear, parts.wMonth,  parts.wDay,
                       parts.wHour, parts.wMinute, parts.wSecond};
    return true;
}

}  // namespace kova
