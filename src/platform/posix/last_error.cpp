// The last error number as errno, and its text from strerror_r.
#include "platform/last_error.h"

#include <cerrno>
#include <cstring>

namespace kova {

int LastErrorNumber() noexcept {
    return errno;
}

void SetLastErrorNumber(int error) noexcept {
    errno = error;
}

void SetInvalidArgumentError() noexcept {
    errno = EINVAL;
}

std::string SystemErrorText(int error) {
    char buffer[1024];
    // GNU strerror_r returns the text, which may or may not live in our buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text != nullptr ? std::string(text) : std::string();
}

}  // namespace kova
