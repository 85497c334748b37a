// WriteAsMuchAs and WriteAll over write(2).
#include "platform/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace kova {

std::size_t WriteAsMuchAs(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool WriteAll(int fd, const std::string& text) {
    return WriteAsMuchAs(fd, text) == text.size();
}

}  // namespace kova
