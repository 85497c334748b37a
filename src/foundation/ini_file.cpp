// Profile-file access: reading the per-user and all-users files, and replacing a value by
// writing a new file beside the old one and renaming it into place.
#include "foundation/ini_file.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "foundation/data_folder.h"
#include "foundation/diagnostic_log.h"
#include "foundation/profile_text.h"
#include "platform/file_system.h"
#include "platform/replace_file.h"

namespace kova {
namespace {

// Serialises read-modify-write cycles of this process, as the platform's profile service
// does; a leaf lock.
std::mutex& WriterLock() {
    static std::mutex lock;
    return lock;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

enum class ReadResult { Read, Missing, Failed };

// Logs a settings file that is a link once, however often it is read.
void LogLinkOnce(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> logged;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!logged.insert(path).second) {
            return;
        }
    }
    AppendLog("CIniFile. " + path + " is a symbolic link: not followed, read as absent");
}

// The whole file when it is a regular file. Links are not followed: one is read as no file,
// so that a save replaces the link instead of copying what it points at. A shared file must
// be writable by its owner alone, in a folder that is too.
ReadResult ReadSettingsText(const std::string& path, bool shared, std::string& text) {
    switch (ReadWholeFile(path, shared, text)) {
        case WholeFileRead::Read:
            return ReadResult::Read;
        case WholeFileRead::Link:
            LogLinkOnce(path);
            return ReadResult::Missing;
        case WholeFileRead::Missing:
            return ReadResult::Missing;
        case WholeFileRead::Failed:
            break;
    }
    return ReadResult::Failed;
}

std::string ReadValue(const std::string& path, bool shared, const std::string& section,
                      const std::string& key, std::size_t bufferSize) {
    std::string text;
    if (path.empty() || ReadSettingsText(path, shared, text) != ReadResult::Read) {
        return {};
    }
    std::string value = FindProfileValue(text, section, key).value_or(std::string());
    const std::size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
    if (value.size() > limit) {
        value.resize(limit);
    }
    return value;
}

bool SameAscii(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

bool FallsBackToCommon(const std::string& section, const std::string& key) {
    return SameAscii(section, "Connection") && (SameAscii(key, "Server") || SameAscii(key, "Port"));
}

bool Contains(const std::string& text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string::npos;
}

// The settings file's folder is made first when it is missing.
bool ReplaceFile(const std::string& path, const std::string& text) {
    return MakeFolders(FolderOf(path)) && ReplaceFileWith(path, text);
}

// The settings file is neither read nor written in a data folder another user controls.
bool Usable(const std::string& path, bool inDataFolder) {
    return !inDataFolder || IsTrustedFolder(FolderOf(path));
}

}  // namespace

CIniFile::CIniFile() : m_bInDataFolder(true) {
    GetSettingsFilePath(m_strPath);
    std::string common;
    if (GetCommonDataFolder(common)) {
        m_strCommonPath = common + "/kova.ini";
    }
}

CIniFile::CIniFile(std::string path) : m_strPath(std::move(path)) {}

std::string CIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultText, std::size_t bufferSize) const {
    std::string value = Usable(m_strPath, m_bInDataFolder)
                            ? ReadValue(m_strPath, false, section, key, bufferSize)
                            : std::string();
    if (value.empty() && !m_strCommonPath.empty() && FallsBackToCommon(section, key)) {
        value = ReadValue(m_strCommonPath, true, section, key, bufferSize);
    }
    return value.empty() ? defaultText : value;
}

int CIniFile::ReadInt(const std::string& section, const std::string& key, int defaultValue) const {
    const std::string text = ReadString(section, key, std::string());
    return text.empty() ? defaultValue : ParseLeadingInt(text);
}

bool CIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& text) const {
    using namespace std::string_view_literals;
    constexpr std::string_view kLineBreakers = "\r\n\0"sv;
    if (Contains(text, kLineBreakers) || Contains(section, kLineBreakers) ||
        Contains(key, kLineBreakers) || section.find(']') != std::string::npos ||
        key.find('=') != std::string::npos) {
        return false;
    }
    if (!Usable(m_strPath, m_bInDataFolder)) {
        return false;
    }
    const std::lock_guard<std::mutex> guard(WriterLock());
    std::string current;
    if (ReadSettingsText(m_strPath, false, current) == ReadResult::Failed) {
        // Replacing a file we cannot read would lose its other values.
        return false;
    }
    return ReplaceFile(m_strPath, SetProfileValue(current, section, key, text));
}

bool CIniFile::WriteInt(const std::string& section, const std::string& key, int value) const {
    return WriteString(section, key, std::to_string(value));
}

int ParseLeadingInt(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (text[at] - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace kova
