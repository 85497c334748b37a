// Writing lines to the diagnostic log, through one descriptor kept open between lines.
#include "foundation/diagnostic_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "foundation/data_folder.h"
#include "foundation/unique_fd.h"
#include "foundation/write_all.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

// How long lines may still go into a log that another process deleted, renamed or replaced
// before the writer looks at the path again and opens the file found there (or a new one).
constexpr auto kLookInterval = std::chrono::milliseconds(100);

const char* EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The log file of this process. Lines come from every thread; each is one write(2) with
// O_APPEND, so that they never interleave with each other or with another process's.
class CLogFile {
  public:
    void Append(const std::string& line) {
        const Clock::time_point now = Clock::now();
        // The data folder is derived from these two (GetUserDataBase): a change may move the
        // log, and is noticed at the next line.
        const char* dataHome = EnvValue("XDG_DATA_HOME");
        const char* home = EnvValue("HOME");
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_fd && now < m_nextLook && m_strDataHome == dataHome && m_strHome == home) {
                WriteAll(m_fd.Get(), line);
                return;
            }
        }
        // Outside the lock, so that it stays a leaf whatever finding the folder does.
        const std::string path = GetLogFilePath();
        const std::lock_guard<std::mutex> guard(m_lock);
        m_strDataHome = dataHome;
        m_strHome = home;
        m_nextLook = now + kLookInterval;
        OpenUnlessCurrent(path);
        if (m_fd) {
            WriteAll(m_fd.Get(), line);
        }
    }

    void Delete() {
        const std::string path = GetLogFilePath();
        const std::lock_guard<std::mutex> guard(m_lock);
        // Closed first: the next line then creates a new file, never writes into this one.
        m_fd.Reset();
        ::unlink(path.c_str());
    }

  private:
    // Keeps the open descriptor while path still names its file; otherwise opens path.
    void OpenUnlessCurrent(const std::string& path) {
        // lstat: a link planted in the log's place is not the log, and is not followed below.
        struct stat opened {};
        struct stat named {};
        if (m_fd && path == m_strPath && ::fstat(m_fd.Get(), &opened) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            return;
        }
        m_fd.Reset(
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
        m_strPath = path;
    }

    std::mutex m_lock;  // a leaf lock: nothing else is locked while it is held
    CUniqueFd m_fd;
    std::string m_strPath;      // what m_fd was opened as
    std::string m_strDataHome;  // the variables m_strPath was derived from
    std::string m_strHome;
    Clock::time_point m_nextLook;
};

// value in decimal with leading zeros to at least width digits, as printf's "%0*u", then after.
void AppendPadded(std::string& line, unsigned value, std::size_t width, char after) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = static_cast<std::size_t>(end - digits);
    if (count < width) {
        line.append(width - count, '0');
    }
    line.append(digits, count).push_back(after);
}

CLogFile& TheLogFile() {
    static CLogFile file;
    return file;
}

}  // namespace

std::string FormatLogLine(const LogTime& when, const std::string& text) {
    // As "%02u/%02u/%u %02u:%02u:%02u:%04u ", without printf's cost, which was most of a line's.
    std::string line;
    line.reserve(32 + text.size());
    AppendPadded(line, when.day, 2, '/');
    AppendPadded(line, when.month, 2, '/');
    AppendPadded(line, when.year, 1, ' ');
    AppendPadded(line, when.hour, 2, ':');
    AppendPadded(line, when.minute, 2, ':');
    AppendPadded(line, when.second, 2, ':');
    AppendPadded(line, when.millisecond, 4, ' ');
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
        std::string line = FormatLogLine(LocalLogTime(), text);
        // The text sits between the time stamp and the line's own CR LF.
        const auto textBegin = line.end() - 2 - static_cast<std::ptrdiff_t>(text.size());
        std::replace_if(
            textBegin, line.end() - 2, [](char c) { return c == '\r' || c == '\n'; }, ' ');
        TheLogFile().Append(line);
    } catch (...) {
        // The line is lost; the caller is not told.
    }
}

void AppendLogKeepingBreaks(const std::string& text) noexcept {
    try {
        TheLogFile().Append(FormatLogLine(LocalLogTime(), text));
    } catch (...) {
        // The line is lost; the caller is not told.
    }
}

void DeleteLogFile() noexcept {
    try {
        TheLogFile().Delete();
    } catch (...) {
    }
}

}  // namespace kova
