// The desktop help-desk client's form, field and query-result objects, with the operations
// the pops use and nothing more. Every object is an owned reference: dropping it releases it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ports/remedy_user_result.h"

namespace kova {

class IRemedyField {
  public:
    virtual ~IRemedyField() = default;
    virtual ComResult GetValue(std::string& value) = 0;
    virtual ComResult PutValue(const std::string& value) = 0;
};

class IRemedyQueryResultEntry {
  public:
    virtual ~IRemedyQueryResultEntry() = default;
    virtual ComResult GetEntryId(std::string& entryId) = 0;
};

class IRemedyQueryResultList {
  public:
    virtual ~IRemedyQueryResultList() = default;
    virtual ComResult GetCount(std::int32_t& count) = 0;
    // Positions count from 1; the last entry is at the position equal to the count.
    virtual ComResult GetEntry(std::int32_t position,
                               std::unique_ptr<IRemedyQueryResultEntry>& entry) = 0;
};

// What a form offers for its fields.
class IRemedyFormFields {
  public:
    virtual ~IRemedyFormFields() = default;
    virtual ComResult GetField(const std::string& fieldId,
                               std::unique_ptr<IRemedyField>& field) = 0;
    // Field number 1 holds the entry id of the entry the form shows.
    virtual ComResult GetFieldByNumber(std::int32_t number,
                                       std::unique_ptr<IRemedyField>& field) = 0;
    virtual ComResult GiveFieldFocus(const std::string& fieldId) = 0;
};

// What a form offers for its entries: saving and looking entries up.
class IRemedyFormEntries {
  public:
    virtual ~IRemedyFormEntries() = default;
    // entryId is the new entry's id, empty when nothing was saved.
    virtual ComResult SaveAsNewEntry(std::string& entryId) = 0;
    virtual ComResult SaveChanges() = 0;
    virtual ComResult Query(const std::string& qualification,
                            std::unique_ptr<IRemedyQueryResultList>& results) = 0;
};

// One open form: its fields, its entries, its name, and bringing its window forward (which
// also makes that window the active form window).
class IRemedyForm : public IRemedyFormFields, public IRemedyFormEntries {
  public:
    virtual ComResult GetName(std::string& name) = 0;
    virtual ComResult BringForward() = 0;
};

}  // namespace kova
