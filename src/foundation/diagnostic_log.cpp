// Writing lines to the diagnostic log, through one file kept open between lines.
#include "foundation/diagnostic_log.h"

#include <charconv>
#include <chrono>
#include <mutex>

#include "foundation/data_folder.h"
#include "foundation/line_text.h"
#include "platform/appending_file.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/user_folders.h"

namespace kova {
namespace {

using Clock = std::chrono::steady_clock;

// How long lines may still go into a log that another process renamed or replaced (the file
// keeps a name, so they are not lost) before the writer looks at the path again and opens the
// file found there (or a new one). A deleted log is noticed at the next line.
constexpr auto kLookInterval = std::chrono::milliseconds(100);

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The log file of this process. Lines come from every thread; each is one write(2) with
// O_APPEND, so that they never interleave with each other or with another process's. While
// the data folder is refused (IsTrustedFolder), lines go to standard error instead.
class CLogFile {
  public:
    void Append(const std::string& line) {
        const Clock::time_point now = Clock::now();
        // A change of what the data folder is derived from may move the log, and is noticed
        // at the next line.
        std::string inputs = UserDataBaseInputs();
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if ((m_file || m_bToStandardError) && now < m_nextLook && m_strInputs == inputs &&
                (m_bToStandardError || m_file.StillNamed())) {
                WriteLocked(line);
                return;
            }
        }
        // Outside the lock, so that it stays a leaf whatever finding and judging the folder
        // does (a refused folder is logged, through here).
        const std::string path = GetLogFilePath();
        const bool trusted = IsTrustedFolder(FolderOf(path));
        const std::lock_guard<std::mutex> guard(m_lock);
        m_strInputs = std::move(inputs);
        m_nextLook = now + kLookInterval;
        m_bToStandardError = !trusted;
        if (trusted) {
            OpenUnlessCurrent(path);
        } else {
            m_file.Close();
            m_strPath.clear();
        }
        WriteLocked(line);
    }

    void Delete() {
        const std::string path = GetLogFilePath();
        const bool trusted = IsTrustedFolder(FolderOf(path));
        const std::lock_guard<std::mutex> guard(m_lock);
        // Closed first: the next line then creates a new file, never writes into this one.
        m_file.Close();
        m_strPath.clear();
        if (trusted) {
            RemoveFile(path);
        }
    }

  private:
    // Keeps the open file while path still names it; otherwise opens path.
    void OpenUnlessCurrent(const std::string& path) {
        if (m_file && path == m_strPath && m_file.IsNamedBy(path)) {
            return;
        }
        m_file = CAppendingFile::Open(path);
        m_strPath = path;
        m_bLineCut = false;  // a line cut short stays in the file it was cut in
    }

    // One write of the line; after a line cut short (a full disk), the next line that can be
    // written starts with a line break of its own.
    void WriteLocked(const std::string& line) {
        if (!m_bToStandardError && !m_file) {
            return;
        }
        std::string mended;
        if (m_bLineCut) {
            mended = "\r\n" + line;
        }
        const std::string& text = m_bLineCut ? mended : line;
        const std::size_t written =
            m_bToStandardError ? WriteToStandardError(text) : m_file.WriteAsMuchAs(text);
        if (written == text.size()) {
            m_bLineCut = false;
        } else if (written > 0) {
            m_bLineCut = true;
        }
    }

    std::mutex m_lock;  // a leaf lock: nothing else is locked while it is held
    CAppendingFile m_file;
    std::string m_strPath;    // what m_file was opened as
    std::string m_strInputs;  // what m_strPath was derived from
    Clock::time_point m_nextLook;
    bool m_bToStandardError = false;  // the data folder was refused at the last look
    bool m_bLineCut = false;          // the last write ended inside its line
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

// The line for text now, its control characters blanked (tab kept, and CR LF as breaks asks).
std::string CleanLogLine(const std::string& text, LineBreaks breaks) {
    std::string line = FormatLogLine(LocalLogTime(), text);
    // The text sits between the time stamp and the line's own CR LF.
    char* const textEnd = line.data() + line.size() - 2;
    BlankControlCharacters(textEnd - text.size(), textEnd, breaks);
    return line;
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
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    CLocalTime local;
    ToLocalTime(system_clock::to_time_t(now), local);
    return LogTime{static_cast<unsigned>(local.m_nDay),    static_cast<unsigned>(local.m_nMonth),
                   static_cast<unsigned>(local.m_nYear),   static_cast<unsigned>(local.m_nHour),
                   static_cast<unsigned>(local.m_nMinute), static_cast<unsigned>(local.m_nSecond),
                   static_cast<unsigned>(millis)};
}

void AppendLog(const std::string& text) noexcept {
    try {
        TheLogFile().Append(CleanLogLine(text, LineBreaks::Blanked));
    } catch (...) {
        // The line is lost; the caller is not told.
    }
}

void AppendLogKeepingBreaks(const std::string& text) noexcept {
    try {
        TheLogFile().Append(CleanLogLine(text, LineBreaks::Kept));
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
