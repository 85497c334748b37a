// KnownFolderPath over SHGetKnownFolderPath.
#include "platform/win32/known_folder.h"

#include "platform/win32/wide_text.h"

namespace kova {

// Asks the shell for the folder, frees the shell's buffer whether the call succeeded or not, and
// returns the path as UTF-8 without trailing slashes.
std::string KnownFolderPath(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::string narrow = SUCCEEDED(result) && path != nullptr ? Narrow(path) : std::string();
    ::CoTaskMemFree(path);
    while (narrow.size() > 3 && (narrow.back() == '\\' || narrow.back() == '/')) {
        narrow.pop_back();
    }
    return narrow;
}

}  // namespace kova
