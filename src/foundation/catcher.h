// The catcher at a thread's or timer's entry: runs work and logs whatever escapes it as
// "<place> exception. <text>" or "<place> unhandled exception".
#pragma once

#include <functional>
#include <string>

namespace kova {

// True when the work returned normally.
bool RunLoggingFailures(const std::string& place, const std::function<void()>& work) noexcept;

}  // namespace kova
