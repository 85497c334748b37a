// Starting Chromium for the port: the program, its private profile folder and its arguments.
#include "adapters/chromium/chromium_browser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kova {
namespace {

// The profile holds the agent's web session: only its owner may enter it.
void MakePrivateFolder(const std::string& folder) {
    if (folder.empty()) {
        throw std::runtime_error("no profile folder for the browser");
    }
    // A folder left by an earlier run is accepted here and judged by the checks below. Only the
    // last part of the path is made, so a missing parent is an error.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot make the browser's profile folder " + folder + ": " +
                                 std::strerror(errno));
    }
    struct stat info {};
    // lstat looks at the path itself, so a symbolic link is refused even when it leads to a folder
    // of this user.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        throw std::runtime_error("the browser's profile folder " + folder +
                                 " is not a folder of this user");
    }
    // An existing folder keeps its old mode through mkdir: one with 0755 differs from 0700 and is
    // narrowed here.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        throw std::runtime_error("cannot make the browser's profile folder " + folder +
                                 " private: " + std::strerror(errno));
    }
}

}  // namespace

CBrowserConnection StartChromium(const CBrowserLaunch& launch) {
    const std::optional<std::string> program = FindBrowserProgram(launch.m_strProgram);
    if (!program) {
        throw std::runtime_error("the browser program \"" + launch.m_strProgram +
                                 "\" was not found (install chromium or name the browser)");
    }
    // This must come before the process is made, since the browser's output file lies in this
    // folder.
    MakePrivateFolder(launch.m_strProfileFolder);
    std::vector<std::string> argv = BrowserArguments(launch, ::geteuid() == 0);
    // By convention a program's own path is its first argument, so it goes in front of the
    // options.
    argv.insert(argv.begin(), *program);
    CBrowserConnection connection;
    connection.m_process =
        std::make_unique<CBrowserProcess>(argv, launch.m_strProfileFolder + "/browser-output.txt");
    connection.m_fromBrowser = connection.m_process->TakeFromBrowser();
    connection.m_toBrowser = connection.m_process->TakeToBrowser();
    return connection;
}

}  // namespace kova
