// The system facts from uname(2), /proc/self/exe and realpath(3); broken pipes from SIGPIPE;
// the language from the locale variables.
#include "platform/system_facts.h"

#include <limits.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace kova {

std::string SystemRelease() {
    struct utsname names {};
    return ::uname(&names) == 0 ? std::string(names.release) : std::string();
}

std::string ProgramPath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length))
                      : std::string();
}

std::string ResolvedPath(const std::string& path) {
    std::array<char, PATH_MAX> resolved{};
    return realpath(path.c_str(), resolved.data()) != nullptr ? std::string(resolved.data()) : path;
}

void IgnoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

// The variables in the order the C library's message catalogues weigh them.
std::string UserLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace kova
