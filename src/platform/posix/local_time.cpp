// The local time from localtime_r(3).
#include "platform/local_time.h"

#include <ctime>

namespace kova {

bool ToLocalTime(std::int64_t secondsSinceEpoch, CLocalTime& local) {
    const auto seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    if (localtime_r(&seconds, &parts) == nullptr) {
        return false;
    }
    local = CLocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec};
    return true;
}

}  // namespace kova
