// The local time from FILETIME, FileTimeToSystemTime and SystemTimeToTzSpecificLocalTimeEx,
// which applies the daylight-saving rule of the year asked about.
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
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    if (!::FileTimeToSystemTime(&utcTime, &utc) ||
        ::GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
        !::SystemTimeToTzSpecificLocalTimeEx(&zone, &utc, &parts)) {
        return false;
    }
    local = CLocalTime{parts.wYear, parts.wMonth,  parts.wDay,
                       parts.wHour, parts.wMinute, parts.wSecond};
    return true;
}

}  // namespace kova
