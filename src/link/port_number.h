// Reading the server's port from the text the agent typed.
#pragma once

#include <cstdint>
#include <string>

namespace kova {

// The port text as a whole decimal number 1-65535; 0 when it is anything else.
std::uint16_t ParsePort(const std::string& text);

}  // namespace kova
