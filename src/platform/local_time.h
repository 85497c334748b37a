// The wall-clock time of the user's time zone, for time stamps the agent reads.
#pragma once

#include <cstdint>

namespace kova {

struct CLocalTime {
    int m_nYear = 0;    // e.g. 2024
    int m_nMonth = 0;   // 1-12
    int m_nDay = 0;     // 1-31
    int m_nHour = 0;    // 0-23
    int m_nMinute = 0;  // 0-59
    int m_nSecond = 0;  // 0-60
};

// The local time of seconds since the epoch; false when the system cannot convert it.
bool ToLocalTime(std::int64_t secondsSinceEpoch, CLocalTime& local);

}  // namespace kova
