// The start-up banner: the program's name, version and the system's version, written to the
// diagnostic log as one entry when the program starts.
#pragma once

#include <string>

namespace kova {

struct COsVersion {
    unsigned m_nMajor = 0;
    unsigned m_nMinor = 0;
    unsigned m_nBuild = 0;
};

// The kernel release "6.1.0-18-amd64" read as major 6, minor 1, build 0: the first three
// dot-separated numbers, each up to its first non-digit; a missing or unreadable number is 0.
COsVersion ParseOsRelease(const std::string& release);

// "Kova client starting up\r\n<product> version: <version>\r\nOS Major: <major> minor: <minor>
// build: <build> version".
std::string FormatStartupBanner(const std::string& productName, const std::string& fileVersion,
                                const COsVersion& os);

// Appends the banner for this program and system to the log; skipped when the log cannot be
// written.
void WriteStartupBanner();

}  // namespace kova
