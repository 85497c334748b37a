// The caller lookup of the "autosearch" pop: query the configured form for the caller's number
// and open the last matching entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pop/remedy_automation.h"

namespace kova {

inline constexpr std::uint32_t kLookupNoticeTimeLimit = 5000;  // ms

// '<field>'="<value>" with double quotes in the value doubled; nothing for a field id holding a
// single quote or a control character, which could bend the query.
std::optional<std::string> BuildQualification(const std::string& fieldId,
                                              const std::string& number);

// Runs the lookup in form (just opened for it); writes no field.
void Remedy4Fields(CRemedyAutomation& automation, const CRemedySession& session, IRemedyForm& form,
                   const std::string& callerId, const std::string& calledId);

}  // namespace kova
