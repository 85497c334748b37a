// Writing a whole text to a file descriptor, through short writes and interruptions.
#pragma once

#include <cstddef>
#include <string>

namespace kova {

// How many bytes of text reached fd before a write failed or wrote nothing: text.size() when
// all did.
std::size_t WriteAsMuchAs(int fd, const std::string& text);

// True when every byte was written.
bool WriteAll(int fd, const std::string& text);

}  // namespace kova
