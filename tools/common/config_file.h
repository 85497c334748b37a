// The tools' configuration files: "[section]" headers and "key = value" lines, "#" and ";"
// beginning comments, the blanks around each part ignored and section names read in lower
// case. What the sections and keys mean is each tool's own.
#pragma once

#include <functional>
#include <string>

namespace kova {

// A line under a section; one without "=" is all key, with no value.
struct CConfigLine {
    std::string m_strSection;  // in lower case
    std::string m_strKey;
    std::string m_strValue;
    bool m_bHasEquals = false;
};

// Each answers an empty text when it takes what it is handed, else what is wrong with it.
struct CConfigReader {
    std::function<std::string(const std::string& section)> m_onSection;
    std::function<std::string(const CConfigLine& line)> m_onLine;
};

// False at the first line that cannot be read or is not taken, with error "line <n>: <why>".
bool ReadConfigText(const std::string& text, const CConfigReader& reader, std::string& error);

// The file's whole text handed to parse; a failure's error begins with the path.
bool LoadConfigFile(const std::string& path,
                    const std::function<bool(const std::string& text, std::string& error)>& parse,
                    std::string& error);

// A whole decimal number from low to high, or false.
bool ReadNumber(const std::string& text, int low, int high, int& number);

}  // namespace kova
