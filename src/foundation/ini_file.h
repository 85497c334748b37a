// CIniFile: reads and writes one profile ("INI") file; the settings file by default, with
// the all-users file as the fallback for the connection settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kova {

class CIniFile {
  public:
    // The reader's buffer: a value is at most kStringBuffer - 1 bytes.
    static constexpr std::size_t kStringBuffer = 2048;

    // The settings file (GetSettingsFilePath), falling back to kova.ini of the common data
    // folder for [Connection] Server and Port. In a data folder that is not trusted
    // (IsTrustedFolder) it is neither read nor written: every value is its default or the
    // all-users one, and writes fail. A file that is a symbolic link is read as no file (and
    // logged once); a write replaces the link.
    CIniFile();
    // Any profile file, without fallback.
    explicit CIniFile(std::string path);

    // The key's value, at most bufferSize - 1 bytes; when nothing is read (missing key or
    // empty value), the all-users file where it applies, then defaultText.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultText,
                           std::size_t bufferSize = kStringBuffer) const;
    // The value's leading decimal number (0 when it does not start with one); defaultValue
    // when nothing is read.
    int ReadInt(const std::string& section, const std::string& key, int defaultValue) const;

    // Replace one value, adding the key and the section when missing; every other byte of
    // the file stays as it was. False when nothing was written: a name or value that would
    // break the file (CR, LF, NUL; "]" in a section, "=" in a key) or a failed write.
    bool WriteString(const std::string& section, const std::string& key,
                     const std::string& text) const;
    bool WriteInt(const std::string& section, const std::string& key, int value) const;

    const std::string& GetPath() const { return m_strPath; }

  private:
    std::string m_strPath;
    std::string m_strCommonPath;   // empty: no all-users fallback
    bool m_bInDataFolder = false;  // the settings file: used only while the folder is trusted
};

// Leading white space, an optional sign and decimal digits; 0 when there are no digits.
// Values beyond the range of int saturate.
int ParseLeadingInt(std::string_view text);

}  // namespace kova
