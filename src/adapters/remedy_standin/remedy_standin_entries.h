// The saved entries of the desktop-client stand-in, per form, with ids of the desktop
// client's shape (15 digits, zero-padded, counted per form from 1). Not locked: the stand-in
// holds its own lock around it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kova {

using StandinFields = std::map<std::string, std::string>;  // field id -> value

struct CStandinEntry {
    std::string m_strEntryId;
    StandinFields m_fields;  // field "1" holds the entry id
};

class CStandinEntries {
  public:
    // Saves a new entry of the form and gives its id.
    std::string Add(const std::string& form, StandinFields fields);
    // Merges fields into an existing entry; false when there is no such entry.
    bool Update(const std::string& form, const std::string& entryId, const StandinFields& fields);
    std::optional<StandinFields> Find(const std::string& form, const std::string& entryId) const;
    // Ids of the form's entries whose field holds exactly value, oldest first.
    std::vector<std::string> Match(const std::string& form, const std::string& fieldId,
                                   const std::string& value) const;
    std::vector<CStandinEntry> Entries(const std::string& form) const;

    // Every entry as readable text: "[form entry id]" and then "field=value" lines, with
    // backslash, carriage return and line feed written as \\, \r and \n.
    std::string Describe() const;

    static std::string FormatEntryId(unsigned long number);

  private:
    struct CForm {
        unsigned long m_nLastId = 0;
        std::vector<CStandinEntry> m_entries;
    };
    std::map<std::string, CForm> m_forms;
};

// Writes text to path (mode 0600) through a new file of a unique name in the same folder, so a
// reader never sees half a file and nothing planted beside it is opened. False on any failure.
bool WriteStandinFile(const std::string& path, const std::string& text);

}  // namespace kova
