// OpenRegularFileForWriting and ReplaceFileWith over open(2), fstat(2) and mkostemp(3).
#include "platform/posix/writable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/write_all.h"

namespace kova {

CUniqueFd OpenRegularFileForWriting(const char* path, int flags, mode_t mode) noexcept {
    // Without O_NONBLOCK, opening a FIFO for writing waits for a reader, maybe for ever.
    CUniqueFd file(::open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!file) {
        return file;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        file.Reset();
        errno = EINVAL;
        return file;
    }
    const int status = ::fcntl(file.Get(), F_GETFL);
    if (status < 0 || ::fcntl(file.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        file.Reset();
    }
    return file;
}

bool ReplaceFileWith(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Hidden, so that nothing scanning the folder for plain files picks it up.
    std::string temporary = folder + (folder == "/" ? "." : "/.") + name + ".XXXXXX";
    CUniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file) {
        return false;
    }
    const bool written = ::fchmod(file.Get(), 0600) == 0 && WriteAll(file.Get(), text);
    if (!file.Close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace kova
