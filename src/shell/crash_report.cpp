// The crash report's place (crash.txt in a trusted data folder) and its text, handed to the
// platform's crash handlers.
#include "shell/crash_report.h"

#include <cstring>
#include <string>

#include "foundation/data_folder.h"
#include "platform/crash_handler.h"
#include "shell/crash_report_text.h"

namespace kova {
namespace {

// Runs inside the crash handler: the text is formatted on the stack and copied.
std::size_t BuildCrashText(const CCrashFacts& facts, char* buffer, std::size_t capacity) {
    CCrashText text;
    FormatCrashReport(facts, text);
    const std::size_t size = text.Size() < capacity ? text.Size() : capacity;
    std::memcpy(buffer, text.Data(), size);
    return size;
}

}  // namespace

bool InstallCrashHandler() {
    std::string folder;
    GetDataFolder(folder);
    // Nothing is written into a folder another user controls: no report then.
    const std::string path = IsTrustedFolder(folder) ? folder + "/crash.txt" : std::string();
    return InstallCrashHandlers(path, BuildCrashText);
}

}  // namespace kova
