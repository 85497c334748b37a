// Reading the tools' configuration files line by line.
#include "config_file.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "foundation/ascii_text.h"

namespace kova {
namespace {

// Configuration lines are trimmed of blanks, tabs and the CR of a CR LF file.
constexpr std::string_view kConfigBlanks = " \t\r";

// Hands back a string of its own, so ReadConfigText can assign a line's trimmed part back to the
// same line.
std::string TrimmedPart(std::string_view text) {
    return std::string(Trimmed(text, kConfigBlanks));
}

}  // namespace

bool ReadConfigText(const std::string& text, const CConfigReader& reader, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::string section;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "line " + std::to_string(number) + ": ";
        line = TrimmedPart(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        std::string wrong;
        if (line.front() == '[') {
            // A name of at least one character must stand between the brackets: "[]" is refused by
            // its size of 2, a lone "[" by its missing "]".
            if (line.back() != ']' || line.size() < 3) {
                wrong = "bad section header";
            } else {
                // Inner blanks go too: "[ Main ]" has 8 characters, the 6 between the brackets are
                // " Main ", and the section becomes "main".
                section = LowerAsciiText(TrimmedPart(line.substr(1, line.size() - 2)));
                wrong = reader.m_onSection(section);
            }
        } else if (section.empty()) {
            wrong = "setting outside a section";
        } else {
            // Only the first "=" divides the line, so "a = b=c" gives the key "a" and the value
            // "b=c".
            const auto equals = line.find('=');
            CConfigLine setting;
            setting.m_strSection = section;
            // Without "=", equals is npos and substr takes the whole line as the key.
            setting.m_strKey = TrimmedPart(line.substr(0, equals));
            setting.m_bHasEquals = equals != std::string::npos;
            if (setting.m_bHasEquals) {
                setting.m_strValue = TrimmedPart(line.substr(equals + 1));
            }
            wrong = reader.m_onLine(setting);
        }
        // Reading stops here, but what the reader took from earlier lines is not undone.
        if (!wrong.empty()) {
            error = where + wrong;
            return false;
        }
    }
    return true;
}

bool LoadConfigFile(const std::string& path,
                    const std::function<bool(const std::string& text, std::string& error)>& parse,
                    std::string& error) {
    // Binary mode leaves line endings as they are; ReadConfigText trims the CR itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (!parse(content.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ReadNumber(const std::string& text, int low, int high, int& number) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" leaves ptr short of the
    // end and is refused; number is written only on success.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    number = value;
    return true;
}

}  // namespace kova
