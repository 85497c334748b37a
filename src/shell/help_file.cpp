// Finding the help page relative to the running program.
#include "shell/help_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace kova {
namespace {

#include "build_settings.inc"

// The help page is looked up on disk at each call, with nothing cached. ProgramPath supplies the
// starting point, HelpFilePath tries the two places in order, and AboutLinkAddress falls back on
// that result. A candidate counts only if it is a regular file, reached directly or through a
// symbolic link.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path without "." and ".." steps, for showing and opening.
std::string Canonical(const std::string& path) {
    std::array<char, PATH_MAX> resolved{};
    // When realpath fails, the path is returned as it was given.
    return realpath(path.c_str(), resolved.data()) != nullptr ? std::string(resolved.data()) : path;
}

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // The slash is kept so that a file name can be appended directly: "/opt/kova/app" gives
    // "/opt/kova/". A path without a slash gives "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string ProgramPath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length))
                      : std::string();
}

std::string HelpFilePath(const std::string& programPath) {
    const std::string folder = FolderOf(programPath);
    const std::string beside = folder + kHelpFileName;
    if (IsRegularFile(beside)) {
        return beside;
    }
    // <prefix>/bin/kova4remedy beside <prefix>/share/doc/kova4remedy/.
    const std::string installed = folder + "../" + kInstalledHelpFolder + "/" + kHelpFileName;
    if (IsRegularFile(installed)) {
        return Canonical(installed);
    }
    return beside;
}

std::string AboutLinkAddress(const std::string& programPath) {
    if (*kAboutLinkSetting != '\0') {
        return kAboutLinkSetting;
    }
    return "file://" + HelpFilePath(programPath);
}

}  // namespace kova
