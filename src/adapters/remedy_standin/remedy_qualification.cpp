// Parsing the stand-in's query qualification.
#include "adapters/remedy_standin/remedy_qualification.h"

namespace kova {

// Reads the text once from left to right: the quoted field id, then the equals sign and opening
// quote, then the value up to its closing quote. For example, '8'="a""b" gives field 8 and the
// value a"b.
std::optional<CRemedyQualification> ParseQualification(const std::string& text) {
    if (text.size() < 2 || text[0] != '\'') {
        return std::nullopt;
    }
    const std::size_t fieldEnd = text.find('\'', 1);
    // A second quote at position 1 means an empty id.
    if (fieldEnd == std::string::npos || fieldEnd == 1) {
        return std::nullopt;
    }
    CRemedyQualification result;
    result.m_strFieldId = text.substr(1, fieldEnd - 1);
    std::size_t pos = fieldEnd + 1;
    // pos may equal the text's length here; compare then sees an empty piece and reports a
    // mismatch.
    if (text.compare(pos, 2, "=\"") != 0) {
        return std::nullopt;
    }
    pos += 2;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c != '"') {
            result.m_strValue += c;
            ++pos;
            continue;
        }
        // A doubled quote is tested before the closing one, since both begin alike.
        if (pos + 1 < text.size() && text[pos + 1] == '"') {
            result.m_strValue += '"';
            pos += 2;
            continue;
        }
        // The closing quote must end the text.
        if (pos + 1 != text.size()) {
            return std::nullopt;
        }
        return result;
    }
    return std::nullopt;  // the value was never closed
}

}  // namespace kova
