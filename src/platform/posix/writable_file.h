// Opening the files the client writes so that nothing planted in their place can hold the
// client up or take its data: a FIFO, a device or a link is refused, never waited on.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/posix/unique_fd.h"
#include "platform/replace_file.h"

namespace kova {

// Opens path with flags (O_WRONLY or O_RDWR, and O_CREAT, O_APPEND, O_TRUNC as wanted), never
// following a link and without waiting: a FIFO with no reader, or anything else that is not a
// regular file, gives no descriptor (errno ENXIO or EINVAL). The descriptor blocks again once
// opened. Async-signal-safe, for the crash handler.
CUniqueFd OpenRegularFileForWriting(const char* path, int flags, mode_t mode) noexcept;

}  // namespace kova
