// The logging level kept in the settings file: 0 Minimal, anything else Full.
#pragma once

namespace kova {

// [Logging] Level's leading decimal number; 0 when missing, empty or not a number.
int GetLoggingLevel();

// Stores the level in decimal under [Logging] Level; true when written.
bool SetLoggingLevel(int level);

}  // namespace kova
