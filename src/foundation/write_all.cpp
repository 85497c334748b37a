// WriteAll over write(2).
#include "foundation/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace kova {

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero return ends the loop too, since retrying it might never finish. Earlier writes
        // may already have left part of the text behind.
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kova
