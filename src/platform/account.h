// The running user's account as the system knows it.
#pragma once

#include <string>

namespace kova {

// The account's login name, empty when the system has no entry for it.
std::string AccountLoginName();

// The login name the session's environment gives (LOGNAME, else USER), empty when it gives
// none.
std::string EnvironmentLoginName();

}  // namespace kova
