// The stand-in's saved entries and the readable file they may be written to.
#include "adapters/remedy_standin/remedy_standin_entries.h"

#include <cstdio>

#include "platform/posix/writable_file.h"

namespace kova {

namespace {

// Keeps each id or value on one line of the file. The backslash is doubled too, so a line feed
// (written \n) stays distinct from a typed backslash followed by n (written \\n).
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string CStandinEntries::FormatEntryId(unsigned long number) {
    char text[32];
    // Pads to at least 15 digits, so 42 becomes 000000000000042. A longer number keeps all its
    // digits, and 32 bytes hold even the 20 digits of a 64-bit value.
    std::snprintf(text, sizeof text, "%015lu", number);
    return text;
}

std::string CStandinEntries::Add(const std::string& form, StandinFields fields) {
    // Creates the form's record on first use, with m_nLastId at 0, so its first entry gets number
    // 1.
    CForm& entries = m_forms[form];
    const std::string id = FormatEntryId(++entries.m_nLastId);
    // Overwrites any id the caller's fields carried, as when a window showing an older entry is
    // saved as new.
    fields["1"] = id;
    entries.m_entries.push_back({id, std::move(fields)});
    return id;
}

bool CStandinEntries::Update(const std::string& form, const std::string& entryId,
                             const StandinFields& fields) {
    const auto found = m_forms.find(form);
    if (found == m_forms.end()) {
        return false;
    }
    for (CStandinEntry& entry : found->second.m_entries) {
        if (entry.m_strEntryId == entryId) {
            // Merges: fields the caller leaves out keep their saved values.
            for (const auto& [id, value] : fields) {
                entry.m_fields[id] = value;
            }
            // Restores the id in case the merged fields held another value for field 1.
            entry.m_fields["1"] = entryId;
            return true;
        }
    }
    return false;
}

std::optional<StandinFields> CStandinEntries::Find(const std::string& form,
                                                   const std::string& entryId) const {
    const auto found = m_forms.find(form);
    if (found != m_forms.end()) {
        for (const CStandinEntry& entry : found->second.m_entries) {
            if (entry.m_strEntryId == entryId) {
                return entry.m_fields;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> CStandinEntries::Match(const std::string& form, const std::string& fieldId,
                                                const std::string& value) const {
    std::vector<std::string> ids;
    for (const CStandinEntry& entry : Entries(form)) {
        const auto field = entry.m_fields.find(fieldId);
        // An entry without the field never matches, not even when an empty value is sought.
        if (field != entry.m_fields.end() && field->second == value) {
            ids.push_back(entry.m_strEntryId);
        }
    }
    return ids;
}

std::vector<CStandinEntry> CStandinEntries::Entries(const std::string& form) const {
    const auto found = m_forms.find(form);
    return found == m_forms.end() ? std::vector<CStandinEntry>{} : found->second.m_entries;
}

std::string CStandinEntries::Describe() const {
    std::string text;
    for (const auto& [form, entries] : m_forms) {
        for (const CStandinEntry& entry : entries.m_entries) {
            text += "[" + Escape(form) + " " + entry.m_strEntryId + "]\n";
            // Fields come in string order of their ids, so "10" precedes "2".
            for (const auto& [id, value] : entry.m_fields) {
                text += Escape(id) + "=" + Escape(value) + "\n";
            }
        }
    }
    return text;
}

bool WriteStandinFile(const std::string& path, const std::string& text) {
    return ReplaceFileWith(path, text);
}

}  // namespace kova
