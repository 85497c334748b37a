// Writing a whole text to a file descriptor, through short writes and interruptions.
#pragma once

#include <string>

namespace kova {

// True when every byte was written.
bool WriteAll(int fd, const std::string& text);

}  // namespace kova
