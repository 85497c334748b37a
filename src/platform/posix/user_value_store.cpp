// POSIX systems have no per-user value store: the values live in our own profile file.
#include "platform/user_value_store.h"

namespace kova {

std::unique_ptr<IUserValueStore> OpenSystemUserValueStore() {
    return nullptr;
}

}  // namespace kova
