// Writing a whole text to a handle, through short writes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace kova {

// How many bytes of text reached handle (raw bytes, WriteFile) before a write failed or wrote
// nothing.
std::size_t WriteAsMuchAs(HANDLE handle, const std::string& text);

// True when all of text (UTF-8) reached handle: a console as UTF-16 with WriteConsoleW, since
// its code page need not be UTF-8; a pipe or file as the bytes they are.
bool WriteTextTo(HANDLE handle, const std::string& text);

}  // namespace kova
