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

// Appends one line; every control character inside text but tab (CR, LF, ESC, BEL, NUL...)
// becomes a blank, so that text from outside can never start a line of its own nor reach a
// terminal that shows the log. Never throws, never reports failure. Each line is one write(2)
// to a descriptor kept open between lines: a change of the variables the data folder comes
// from moves the next line to the new log; a log deleted by another process is noticed at the
// next line, which starts a new file; one renamed or replaced is noticed within a tenth of a
// second, and later lines go into the file then at its path. A line cut short (a full disk)
// is followed by a line break before the next line that can be written. While the data folder
// is refused (IsTrustedFolder), the lines go to standard error.
void AppendLog(const std::string& text) noexcept;

// Appends one entry whose own line breaks are kept: the start-up banner's, nothing from
// outside. Its other control characters are blanked; otherwise as AppendLog.
void AppendLogKeepingBreaks(const std::string& text) noexcept;

// Closes and deletes the log; the next line starts a new file. A missing file is no error;
// nothing is deleted in a refused data folder.
void DeleteLogFile() noexcept;

}  // namespace kova
