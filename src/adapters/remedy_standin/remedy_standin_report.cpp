// Readable lines of the stand-in's report.
#include "adapters/remedy_standin/remedy_standin_report.h"

namespace kova {

// Appends only the parts the event has; without a window title, the form's name is used, unquoted.
// Writing x to field 8 ends in "field 8 = x".
std::string FormatStandinEvent(const CStandinEvent& event) {
    std::string line = event.m_strWhat;
    if (!event.m_strWindow.empty()) {
        line += " \"" + event.m_strWindow + "\"";
    } else if (!event.m_strForm.empty()) {
        line += " " + event.m_strForm;
    }
    if (!event.m_strField.empty()) {
        line += " field " + event.m_strField;
    }
    if (!event.m_strValue.empty()) {
        line += " = " + event.m_strValue;
    }
    return line;
}

}  // namespace kova
