// The scripts the page operations run in the top document, and reading what Runtime.evaluate
// answers. Names and ids go into the scripts as string literals, never as script text; a name
// or id that is not valid UTF-8 gives no script (nullopt) rather than an altered one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ports/browser.h"

namespace kova {

// The element's innerHTML, or null when there is no element of that id.
std::optional<std::string> InnerHtmlScript(const std::string& id);
// The number of elements of that name.
std::optional<std::string> CountByNameScript(const std::string& name);
// Focuses the index-th element of that name; true when it now has the focus.
std::optional<std::string> FocusByNameScript(const std::string& name, std::size_t index);

// Runtime.evaluate's result object read as a value, or its exception as a failure.
CBrowserResult<CScriptValue> EvaluationOutcome(const nlohmann::json& result);

}  // namespace kova
