// The scripts the web pop runs in the form page: a caller's text as a string the page's script
// language reads back exactly and never as script of its own.
#pragma once

#include <string>

namespace kova {

// A configured field id is the form's numeric field id: digits only.
bool IsFieldId(const std::string& fieldId);

// The text as a single-quoted script string, read as Utf8WithLatin1Fallback reads it, so that
// the script is valid UTF-8 whatever the caller sent. Backslash, both quotes, CR and LF are
// written with a backslash; "<", U+2028, U+2029 and every other control byte as \uXXXX, so no
// text can end the string, the line or an enclosing script element.
std::string ScriptString(const std::string& callerText);

// "F(<fieldId>).S(new CharType('<text>'));" with the text as ScriptString writes it.
std::string InsertTextScript(const std::string& fieldId, const std::string& text);

// Evaluates to the top document's address as it stands now: a page that navigated away since
// its load was reported shows its new address.
inline constexpr const char* kPageAddressScript = "window.location.href";

}  // namespace kova
