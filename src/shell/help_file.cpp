// Finding the help page relative to the running program.
#include "shell/help_file.h"

#include "platform/file_system.h"
#include "platform/system_facts.h"

namespace kova {
namespace {

#include "build_settings.inc"

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = LastSeparator(path);
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

std::string HelpFilePath(const std::string& programPath) {
    const std::string folder = FolderOf(programPath);
    const std::string beside = folder + kHelpFileName;
    if (IsRegularFile(beside)) {
        return beside;
    }
    // <prefix>/bin/kova4remedy beside <prefix>/share/doc/kova4remedy/.
    const std::string installed = folder + "../" + kInstalledHelpFolder + "/" + kHelpFileName;
    if (IsRegularFile(installed)) {
        // Without "." and ".." steps, for showing and opening.
        return ResolvedPath(installed);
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
