// Writing lines to the diagnostic log.
#include "foundation/diagnostic_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "foundation/data_folder.h"
#include "foundation/unique_fd.h"
#include "foundation/write_all.h"

namespace kova {
namespace {

// A leaf lock: nothing else is locked while it is held.
std::mutex& LogWriterLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::string FormatLogLine(const LogTime& when, const std::string& text) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%02u/%02u/%u %02u:%02u:%02u:%04u ", when.day, when.month,
                  when.year, when.hour, when.minute, when.second, when.millisecond);
    std::string line(prefix);
    line.reserve(line.size() + text.size() + 2);
    line.append(text).append("\r\n");
    return line;
}

LogTime LocalLogTime() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    return LogTime{static_cast<unsigned>(local.tm_mday),
                   static_cast<unsigned>(local.tm_mon + 1),
                   static_cast<unsigned>(local.tm_year + 1900),
                   static_cast<unsigned>(local.tm_hour),
                   static_cast<unsigned>(local.tm_min),
                   static_cast<unsigned>(local.tm_sec),
                   static_cast<unsigned>(millis)};
}

void AppendLog(const std::string& text) noexcept {
    try {
        std::string line = text;
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        AppendLogKeepingBreaks(line);
    } catch (...) {
        // Out of memory: the line is lost, as any other failure.
    }
}

void AppendLogKeepingBreaks(const std::string& text) noexcept {
    try {
        const std::string path = GetLogFilePath();
        std::lock_guard<std::mutex> guard(LogWriterLock());
        const CUniqueFd fd(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!fd) {
            return;
        }
        // One write per line, so that lines never interleave with another process's.
        WriteAll(fd.Get(), FormatLogLine(LocalLogTime(), text));
    } catch (...) {
        // The line is lost; the caller is not told.
    }
}

void DeleteLogFile() noexcept {
    try {
        ::unlink(GetLogFilePath().c_str());
    } catch (...) {
    }
}

}  // namespace kova
