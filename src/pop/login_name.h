// The name of the user logged on to this workstation, as the A R System login dialog opens
// with it: the login name of the account the program runs as.
#pragma once

#include <cstddef>
#include <string>

namespace kova {

// The dialog reads at most this many bytes of it.
inline constexpr std::size_t kLoginNameLength = 99;

// The password database's login name of the effective user; when the database has no entry
// for it, $LOGNAME, then $USER; empty when none is known. At most kLoginNameLength bytes.
std::string LoginUserName();

// The rule over its sources (nullptr or empty: not known).
std::string ChooseLoginName(const char* accountName, const char* logname, const char* user);

}  // namespace kova
