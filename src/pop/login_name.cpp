// The login name from the system's account, with the environment as the fallback.
#include "pop/login_name.h"

#include "platform/account.h"

namespace kova {
std::string ChooseLoginName(const char* accountName, const char* logname, const char* user) {
    for (const char* name : {accountName, logname, user}) {
        if (name != nullptr && *name != '\0') {
            return std::string(name).substr(0, kLoginNameLength);
        }
    }
    return {};
}

std::string LoginUserName() {
    const std::string account = AccountLoginName();
    const std::string environment = EnvironmentLoginName();
    return ChooseLoginName(account.c_str(), environment.c_str(), nullptr);
}

}  // namespace kova
