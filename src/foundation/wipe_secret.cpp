// Wiping through volatile writes, which the compiler may not leave out as dead stores.
#include "foundation/wipe_secret.h"

#include <cstddef>

namespace kova {

void WipeSecret(std::string& secret) noexcept {
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) {
        bytes[i] = '\0';
    }
    secret.clear();
}

}  // namespace kova
