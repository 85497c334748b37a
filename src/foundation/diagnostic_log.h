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
// never start a line of its own. Never throws, never reports failure. Each line is one
// write(2) to a descriptor kept open between lines: a change of the variables the data folder
// comes from moves the next line to the new log; a log deleted, renamed or replaced by another
// process is noticed within a tenth of a second, and later lines go into the file then at its
// path (a new one when there is none).
void AppendLog(const std::string& text) noexcept;

// Appends one entry whose own line breaks are kept: the start-up banner's, nothing from
// outside. Otherwise as AppendLog.
void AppendLogKeepingBreaks(const std::string& text) noexcept;

// Closes and deletes the log; the next line starts a new file. A missing file is no error.
void DeleteLogFile() noexcept;

}  // namespace kova
