// Text from outside made safe to write as one line of a log or a console: no control
// character of it can break the line, forge another, or reach a terminal reading the output.
#pragma once

#include <string>

namespace kova {

// What becomes of line breaks (CR, LF) among the control characters.
enum class LineBreaks { Blanked, Kept };

// Every control character (bytes 0 to 31 and 127) in [begin, end) other than tab, and other
// than CR and LF when they are kept, becomes a blank: a terminal then sees no escape, bell or
// NUL. Other bytes stay.
void BlankControlCharacters(char* begin, char* end, LineBreaks breaks) noexcept;

// A copy of text with every control character but tab blanked, line breaks too.
std::string OneLineText(std::string text);

}  // namespace kova
