// The diagnostic log kova4remedy.txt: one time-stamped line per call, from any thread.
#pragma once

#include <string>

namespace kova {

struct LogTime {
    unsigned day, month, year, hour, minute, second, millisecond;
};

// "DD/MM/YYYY HH:MM:SS:mmmm " + text + "\r\n".
std::string FormatLogLine(const LogTime& when, const std::string& text);

// The local time now, to the millisecond.
LogTime LocalLogTime();

// Appends one line; a CR or LF inside text becomes a blank, so that text from outside can
// never start a line of its own. Never throws, never reports failure. Writers in this process
// are serialised; the file is opened and closed for every line.
void AppendLog(const std::string& text) noexcept;

// Appends one entry whose own line breaks are kept: the start-up banner's, nothing from
// outside. Otherwise as AppendLog.
void AppendLogKeepingBreaks(const std::string& text) noexcept;

// Deletes the log; a missing file is no error.
void DeleteLogFile() noexcept;

}  // namespace kova
