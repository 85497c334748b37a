// Opening the files the client writes so that nothing planted in their place can hold the
// client up or take its data: a FIFO, a device or a link is refused, never waited on.
#pragma once

#include <sys/types.h>

#include <string>

#include "foundation/unique_fd.h"

namespace kova {

// Opens path with flags (O_WRONLY or O_RDWR, and O_CREAT, O_APPEND, O_TRUNC as wanted), never
// following a link and without waiting: a FIFO with no reader, or anything else that is not a
// regular file, gives no descriptor (errno ENXIO or EINVAL). The descriptor blocks again once
// opened. Async-signal-safe, for the crash handler.
CUniqueFd OpenRegularFileForWriting(const char* path, int flags, mode_t mode) noexcept;

// Writes text to a new file of mode 0600 beside path, made under a name no one else can have
// taken (O_EXCL), then renames it over path: a reader sees the old file or the new one, never a
// part. The folder must exist. False when any step failed; the new file is then gone.
bool ReplaceFileWith(const std::string& path, const std::string& text);

}  // namespace kova
