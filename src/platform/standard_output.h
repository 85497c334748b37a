// Whole texts written to standard output and error, or to another output the caller owns.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

// The process's standard output and error, as the system names them (descriptors or handles).
std::intptr_t StandardOutput() noexcept;
std::intptr_t StandardErrorOutput() noexcept;

// True when all of text (UTF-8) was written, through short writes and interruptions; a console
// gets it as the characters it shows. False leaves the last error number set.
bool WriteWholeText(std::intptr_t output, const std::string& text);

}  // namespace kova
