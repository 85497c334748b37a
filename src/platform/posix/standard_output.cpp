// Standard output and error as descriptors 1 and 2, written with write(2).
#include "platform/standard_output.h"

#include <unistd.h>

#include "platform/posix/write_all.h"

namespace kova {

std::intptr_t StandardOutput() noexcept {
    return STDOUT_FILENO;
}

std::intptr_t StandardErrorOutput() noexcept {
    return STDERR_FILENO;
}

bool WriteWholeText(std::intptr_t output, const std::string& text) {
    return WriteAll(static_cast<int>(output), text);
}

}  // namespace kova
