// Building the start-up banner from the version table and the system's release.
#include "shell/startup_banner.h"

#include <charconv>
#include <cstdio>

#include "foundation/diagnostic_log.h"
#include "platform/system_facts.h"
#include "shell/version_table.h"

namespace kova {

// Gathers the system release and two version strings and appends them to the log as one text.
// WriteStartupBanner asks uname for the release, ParseOsRelease splits it into numbers, and
// FormatStartupBanner joins those with the strings from the version table. The parsing and
// formatting steps keep no state and touch no log.
COsVersion ParseOsRelease(const std::string& release) {
    unsigned parts[3] = {0, 0, 0};
    const char* next = release.data();
    const char* const end = release.data() + release.size();
    for (unsigned& part : parts) {
        unsigned value = 0;
        const auto [stop, error] = std::from_chars(next, end, value);
        // An error means no digit at this place or a number too big for unsigned. Parts already
        // read are kept, so "6.x" gives 6, 0, 0.
        if (error != std::errc()) {
            break;
        }
        part = value;
        if (stop == end || *stop != '.') {
            break;
        }
        next = stop + 1;
    }
    return COsVersion{parts[0], parts[1], parts[2]};
}

std::string FormatStartupBanner(const std::string& productName, const std::string& fileVersion,
                                const COsVersion& os) {
    char system[96];
    std::snprintf(system, sizeof system, "OS Major: %u minor: %u build: %u version", os.m_nMajor,
                  os.m_nMinor, os.m_nBuild);
    return "Kova client starting up\r\n" + productName + " version: " + fileVersion + "\r\n" +
           system;
}

void WriteStartupBanner() {
    COsVersion os;
    if (const std::string release = SystemRelease(); !release.empty()) {
        os = ParseOsRelease(release);
    }
    AppendLogKeepingBreaks(FormatStartupBanner(GetVersionString(std::string(), "ProductName"),
                                               GetVersionString(std::string(), "FileVersion"), os));
}

}  // namespace kova
