// Small text helpers that look at ASCII only: bytes of other encodings are never changed,
// never blanks and never equal a letter, whatever the locale (a desktop session runs in the
// user's, which may make <cctype> lower bytes above 127).
#pragma once

#include <string>
#include <string_view>

namespace kova {

// Blanks within a line: what a console line or a profile line may be padded with.
inline constexpr std::string_view kLineBlanks = " \t\r\v\f";
// White space as the C locale has it: the line blanks and line feeds.
inline constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";

char LowerAscii(char c);
char UpperAscii(char c);
std::string LowerAsciiText(std::string text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

bool IsLineBlank(char c);
// text without the bytes of blanks at either end.
std::string_view Trimmed(std::string_view text, std::string_view blanks = kLineBlanks);

// Lower case with each run of line blanks made one blank and none at either end, for comparing
// typed words.
std::string LowerWords(std::string_view text);

// CR and LF become blanks, so that a text goes into the log as one line; other bytes stay.
std::string LineBreaksBlanked(std::string text);

}  // namespace kova
