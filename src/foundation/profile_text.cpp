// Scanning profile text line by line; the reader and the writer share one notion of lines.
#include "foundation/profile_text.h"

#include "foundation/ascii_text.h"

#include <cstddef>

namespace kova {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return EqualsIgnoringAsciiCase(Trimmed(a), Trimmed(b));
}

enum class LineKind { Blank, Section, Comment, Key, Other };

// One line of the text: [begin, end) is its content without "\n" or "\r\n", next is where
// the following line starts.
struct Line {
    // Positions are offsets into the whole text rather than into the line, so that SetProfileValue
    // can cut and rejoin the text around a line.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    bool hasEnd = false;  // ends with a line feed
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section or key name, untrimmed
    // Set only for LineKind::Key; it stays 0 for the other kinds.
    std::size_t valueBegin = 0;
};

Line ReadLine(std::string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    const std::size_t feed = text.find('\n', begin);
    line.hasEnd = feed != std::string_view::npos;
    line.next = line.hasEnd ? feed + 1 : text.size();
    line.end = line.hasEnd ? feed : text.size();
    if (line.hasEnd && line.end > begin && text[line.end - 1] == '\r') {
        --line.end;
    }
    const std::string_view content = text.substr(begin, line.end - begin);
    const std::string_view trimmed = Trimmed(content);
    if (trimmed.empty()) {
        line.kind = LineKind::Blank;
    } else if (trimmed.front() == '[') {
        line.kind = LineKind::Section;
        std::string_view name = trimmed.substr(1);
        const std::size_t close = name.rfind(']');
        line.name = close == std::string_view::npos ? name : name.substr(0, close);
    } else if (trimmed.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (const std::size_t equals = content.find('='); equals != std::string_view::npos) {
        line.kind = LineKind::Key;
        line.name = content.substr(0, equals);
        line.valueBegin = begin + equals + 1;
    } else {
        line.kind = LineKind::Other;
    }
    return line;
}

// Where key sits in the first section named section.
struct Location {
    bool sectionFound = false;
    std::optional<Line> key;
    Line lastOfSection;  // the section's last line that is not blank
};

// Reading and writing both go through this single pass, so a write changes the very line that a
// read would return.
Location Locate(std::string_view text, std::string_view section, std::string_view key) {
    Location where;
    for (std::size_t at = 0; at < text.size();) {
        const Line line = ReadLine(text, at);
        at = line.next;
        if (line.kind == LineKind::Section) {
            // The next header ends the search even if it repeats the same name; keys in a second
            // section of that name are not seen.
            if (where.sectionFound) {
                break;
            }
            if (SameName(line.name, section)) {
                where.sectionFound = true;
                where.lastOfSection = line;
            }
            continue;
        }
        if (!where.sectionFound) {
            continue;
        }
        // Blank lines do not move the insertion point, so a new key lands before the gap that
        // separates this section from the next. Comments and lines without "=" do move it.
        if (line.kind != LineKind::Blank) {
            where.lastOfSection = line;
        }
        if (line.kind == LineKind::Key && SameName(line.name, key)) {
            where.key = line;
            // With duplicate keys the first one wins.
            break;
        }
    }
    return where;
}

std::string_view LineEnding(std::string_view text) {
    const std::size_t feed = text.find('\n');
    return feed != std::string_view::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
    const Location where = Locate(text, section, key);
    if (!where.key) {
        return std::nullopt;
    }
    std::string_view value =
        text.substr(where.key->valueBegin, where.key->end - where.key->valueBegin);
    // The reader hands out C strings: a NUL ends the value.
    value = Trimmed(value.substr(0, value.find('\0')));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
    const Location where = Locate(text, section, key);
    const std::string_view eol = LineEnding(text);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (where.key) {
        // The whole line is written anew, as the profile writer does: the key's name as the
        // file spells it, without the blanks around it, "=" and the value.
        result.append(text.substr(0, where.key->begin));
        result.append(Trimmed(where.key->name)).append("=").append(value);
        result.append(text.substr(where.key->end));
        return result;
    }
    if (where.sectionFound) {
        const Line& last = where.lastOfSection;
        result.append(text.substr(0, last.next));
        if (!last.hasEnd) {
            result.append(eol);
        }
        result.append(key).append("=").append(value).append(eol);
        result.append(text.substr(last.next));
        return result;
    }
    result.append(text);
    if (!result.empty() && result.back() != '\n') {
        result.append(eol);
    }
    result.append("[").append(section).append("]").append(eol);
    result.append(key).append("=").append(value).append(eol);
    return result;
}

}  // namespace kova
