// Building and growing the texts of CGeneralException.
#include "foundation/general_exception.h"

#include "platform/last_error.h"

namespace kova {

const std::string& CategoryText(int category) {
    static const std::string kTexts[] = {"Precondition failed", "System call failed",
                                         "Unexpected result", "Unknown"};
    // The category is a plain int, so a value outside the enum can arrive. This check keeps the
    // index inside the table: -1 and 3 both give "Unknown".
    if (category < 0 || category > 2) {
        return kTexts[3];
    }
    return kTexts[category];
}

CGeneralException::CGeneralException(int category)
    : m_nCategory(category), m_strText(CategoryText(category)) {}

// The longer text is built in a separate string and swapped in as the last step. Only the building
// can throw, so m_strText holds either the old text or the complete new one.
void CGeneralException::AddContext(const std::string& text) noexcept {
    try {
        std::string grown;
        grown.reserve(m_strText.size() + 3 + text.size());
        grown.append(m_strText).append(" : ").append(text);
        m_strText.swap(grown);
    } catch (...) {
        // Out of memory: the text stays as it was.
    }
}

std::string LastErrorText(std::uint32_t error) {
    if (error == 0) {
        return "No last error set";
    }
    std::string text = SystemErrorText(static_cast<int>(error));
    if (text.empty()) {
        return "FormatMessage failed";
    }
    return text;
}

void ThrowGeneral(int category, const std::string& function, const std::string& detail) {
    CGeneralException e(category);
    // For example, category 0, function "Open" and detail "no name" give "Precondition failed :
    // -Open-no name".
    e.AddContext("-" + function + "-" + detail);
    throw e;
}

void ThrowLastError(int category, const std::string& function, const std::string& detail) {
    const int error = LastErrorNumber();
    CGeneralException e(category);
    e.m_dwLastError = static_cast<std::uint32_t>(error);
    std::string context =
        "-" + function + "-" + detail + "-Last Error-" + LastErrorText(e.m_dwLastError);
    for (char& c : context) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    e.AddContext(context);
    throw e;
}

}  // namespace kova
