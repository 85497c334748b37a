// Fuzzes the stand-in's query qualification parser: any bytes parse or are refused without
// harm; a field id and value taken from the bytes, quoted the way the caller lookup quotes
// them, always parse back to themselves.
#include <cstddef>
#include <cstdint>
#include <string>

#include "adapters/remedy_standin/remedy_qualification.h"
#include "harness/fuzz_check.h"

namespace {

using kova::fuzz::Check;

std::string Quote(const std::string& field, const std::string& value) {
    std::string text = "'" + field + "'=\"";
    for (const char c : value) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    return text + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = kova::ParseQualification(text)) {
        Check(!parsed->m_strFieldId.empty());
        Check(parsed->m_strFieldId.find('\'') == std::string::npos);
        Check(Quote(parsed->m_strFieldId, parsed->m_strValue) == text);
    }

    // The first line is the field id (without single quotes), the rest the value.
    const std::size_t newline = text.find('\n');
    std::string field = text.substr(0, newline);
    std::erase(field, '\'');
    const std::string value = newline == std::string::npos ? "" : text.substr(newline + 1);
    if (!field.empty()) {
        const auto round = kova::ParseQualification(Quote(field, value));
        Check(round && round->m_strFieldId == field && round->m_strValue == value);
    }
    return 0;
}
