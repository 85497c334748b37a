// The login name from the password database, with the environment as the fallback.
#include "pop/login_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kova {
namespace {

// The database's login name of the effective user, empty when it has no entry.
std::string AccountName() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr && found->pw_name != nullptr ? found->pw_name
                                                                           : std::string();
    }
}

}  // namespace

std::string ChooseLoginName(const char* accountName, const char* logname, const char* user) {
    for (const char* name : {accountName, logname, user}) {
        if (name != nullptr && *name != '\0') {
            return std::string(name).substr(0, kLoginNameLength);
        }
    }
    return {};
}

std::string LoginUserName() {
    const std::string account = AccountName();
    return ChooseLoginName(account.c_str(), std::getenv("LOGNAME"), std::getenv("USER"));
}

}  // namespace kova
