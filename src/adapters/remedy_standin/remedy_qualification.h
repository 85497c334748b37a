// The one query shape the desktop-client stand-in understands: '<field>'="<value>", with a
// double quote inside the value written twice.
#pragma once

#include <optional>
#include <string>

namespace kova {

struct CRemedyQualification {
    std::string m_strFieldId;
    std::string m_strValue;

    friend bool operator==(const CRemedyQualification&, const CRemedyQualification&) = default;
};

// Nothing when the text is not exactly that shape: no spaces around it, a non-empty field id,
// no text after the closing quote, no lone double quote inside the value.
std::optional<CRemedyQualification> ParseQualification(const std::string& text);

}  // namespace kova
